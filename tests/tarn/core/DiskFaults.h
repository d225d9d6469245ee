#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Ways for a disk to fail that the tests can bring about in a process of their own, without privileges. */
namespace test
{
/** A file system of a few pages and files, mounted over a folder for this thread and the threads it starts. */
class SmallDisk
{
public:
    /** It needs a mount namespace of its own, which a user namespace such as the sandbox's grants, so check
        isMounted().
    */
    SmallDisk (const juce::File& folder, int sizeInBytes, int maximumNumFiles);
    ~SmallDisk();

    bool isMounted() const noexcept { return mounted; }

    /** Writes one file until no more than this many bytes are free. */
    void fillLeaving (int numBytesFree);

    /** Creates empty files until no more can be. */
    void useUpTheFiles();

    /** Deletes what the two above have made. */
    void makeRoom();

private:
    const juce::File folder;
    bool mounted = false;
};

/** From now on, each of these system calls fails with the error on this thread, and on no other. There is no going
    back, so call it on a thread of its own. Returns false where the kernel does not allow it.
*/
bool failSystemCallsOnThisThread (const std::vector<long>& calls, int error);
} // namespace test
