/*
 * Brings about disk failures for the calling thread. One way is a tmpfs with a limit on bytes and
 * files, mounted in a private namespace, which can be filled up and cleared again. The other is a
 * seccomp filter that answers chosen system calls with an error and lets the rest through.
 */
#include "tests/tarn/core/DiskFaults.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <vector>

namespace test
{
namespace
{
constexpr auto fillerName = "filler";
constexpr auto spareFilePrefix = "spare";
constexpr int pageSizeInBytes = 4096;
} // namespace

SmallDisk::SmallDisk (const juce::File& folderToCover, int sizeInBytes, int maximumNumFiles) : folder (folderToCover)
{
    // A namespace of our own, whose mounts are seen by no other.
    if (unshare (CLONE_NEWNS) != 0 || mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return;

    const auto options = "size=" + juce::String (sizeInBytes) + ",nr_inodes=" + juce::String (maximumNumFiles);
    // The folder has to exist before anything can be mounted on it. If either step fails, the flag
    // stays false and the destructor unmounts nothing.
    mounted = folder.createDirectory().wasOk()
              && mount ("small", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options.toRawUTF8()) == 0;
}

SmallDisk::~SmallDisk()
{
    // Detaching succeeds even while a file in the folder is still open.
    if (mounted)
        umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
}

void SmallDisk::fillLeaving (int numBytesFree)
{
    const auto path = folder.getChildFile (fillerName).getFullPathName();
    const auto handle = open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const std::vector<char> page (pageSizeInBytes);

    off_t size = 0;
    ssize_t numWritten = 0;

    // A write may take only part of the page, so the bytes actually taken are added up until one
    // fails.
    while ((numWritten = write (handle, page.data(), page.size())) > 0)
        size += numWritten;

    EXPECT_EQ (errno, ENOSPC);
    // Cuts the file back by the space wanted: after 8192 bytes, a request for 4096 leaves 4096 in
    // use. A request beyond what was written empties the file.
    EXPECT_EQ (ftruncate (handle, std::max<off_t> (0, size - numBytesFree)), 0);
    close (handle);
}

void SmallDisk::useUpTheFiles()
{
    int numSpares = 0;

    // Each name is new, because creating a file that exists also succeeds and would keep the loop
    // going.
    while (folder.getChildFile (spareFilePrefix + juce::String (numSpares)).create().wasOk())
        ++numSpares;
}

void SmallDisk::makeRoom()
{
    folder.getChildFile (fillerName).deleteFile();

    for (const auto& spare : folder.findChildFiles (juce::File::findFiles, false, spareFilePrefix + juce::String ("*")))
        spare.deleteFile();
}

bool failSystemCallsOnThisThread (const std::vector<long>& calls, int error)
{
    std::vector<sock_filter> program { BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)) };

    for (const auto call : calls)
    {
        // A match goes on to the return below, and any other number skips that one instruction to
        // reach the next comparison.
        program.push_back (BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned> (call), 0, 1));
        program.push_back (
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned> (error) & SECCOMP_RET_DATA)));
    }

    program.push_back (BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW));

    const sock_fprog filter { static_cast<unsigned short> (program.size()), program.data() };

    // Without privileges, a thread may only filter its calls once it has given up gaining any.
    return prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}
} // namespace test
