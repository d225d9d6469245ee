#include "vexa/network/wire/FragmentHeader.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>

namespace vexa::network
{
namespace
{
constexpr size_t checksumOffset = 4, flagsOffset = 6, sequenceOffset = 8, lengthOffset = 10;

constexpr auto checksumTable = []
{
    constexpr unsigned polynomial = 0x8005;
    std::array<std::uint16_t, 256> table {};

    for (unsigned byte = 0; byte < table.size(); ++byte)
    {
        auto remainder = byte << 8;

        for (int bit = 0; bit < 8; ++bit)
            remainder = (remainder << 1) ^ ((remainder & 0x8000) != 0 ? polynomial : 0);

        table[byte] = (std::uint16_t) remainder;
    }

    return table;
}();

template <typename Integer>
void writeLittleEndian (std::uint8_t* destination, Integer value) noexcept
{
    juce::writeUnaligned<Integer> (destination, juce::ByteOrder::swapIfBigEndian (value));
}

template <typename Integer>
Integer readLittleEndian (const std::uint8_t* source) noexcept
{
    return juce::ByteOrder::swapIfBigEndian (juce::readUnaligned<Integer> (source));
}
} // namespace

std::uint16_t computeFragmentChecksum (std::span<const std::uint8_t> bytes) noexcept
{
    std::uint16_t checksum = 0;

    for (const auto byte : bytes)
        checksum = (std::uint16_t) (checksum << 8) ^ checksumTable[(checksum >> 8) ^ byte];

    return checksum;
}

FragmentHeader FragmentHeader::read (std::span<const std::uint8_t, size> bytes) noexcept
{
    return { .magic = readLittleEndian<std::uint32_t> (bytes.data()),
             .checksum = readLittleEndian<std::uint16_t> (&bytes[checksumOffset]),
             .flags = readLittleEndian<std::uint16_t> (&bytes[flagsOffset]),
             .sequence = readLittleEndian<std::uint16_t> (&bytes[sequenceOffset]),
             .length = readLittleEndian<std::uint16_t> (&bytes[lengthOffset]) };
}

void FragmentHeader::write (std::span<std::uint8_t, size> bytes) const noexcept
{
    writeLittleEndian (bytes.data(), magic);
    writeLittleEndian (&bytes[checksumOffset], checksum);
    writeLittleEndian (&bytes[flagsOffset], flags);
    writeLittleEndian (&bytes[sequenceOffset], sequence);
    writeLittleEndian (&bytes[lengthOffset], length);
}

std::uint16_t FragmentHeader::computeChecksum() const noexcept
{
    std::array<std::uint8_t, size> bytes;
    write (bytes);
    return computeFragmentChecksum (std::span (bytes).subspan (flagsOffset));
}

void FragmentHeader::seal() noexcept
{
    magic = expectedMagic;
    checksum = computeChecksum();
}

void cutIntoDatagrams (std::span<std::uint8_t> buffer,
                       std::uint16_t sequence,
                       const std::function<void (std::span<const std::uint8_t>)>& handleDatagram)
{
    jassert (buffer.size() >= FragmentHeader::size && buffer.size() - FragmentHeader::size <= maxBeaconSize);

    // Peers expect the first header to be counted as payload, which makes the count one too high for some sizes.
    const auto count = (buffer.size() + FragmentHeader::maxPayloadSize - 1) / FragmentHeader::maxPayloadSize;

    for (size_t index = 0; buffer.size() > FragmentHeader::size; ++index)
    {
        const auto datagram = buffer.first (std::min (buffer.size(), FragmentHeader::maxDatagramSize));
        const auto isFirst = index == 0;
        const auto isLast = datagram.size() == buffer.size();

        FragmentHeader header;
        header.flags =
            (std::uint16_t) ((isFirst ? count : index) << FragmentHeader::numberShift
                             | (isFirst ? FragmentHeader::firstFlag : 0) | (isLast ? FragmentHeader::lastFlag : 0));
        header.sequence = sequence;
        header.length = (std::uint16_t) datagram.size();
        header.seal();
        header.write (datagram.first<FragmentHeader::size>());

        handleDatagram (datagram);
        buffer = buffer.subspan (datagram.size() - FragmentHeader::size);
    }
}
} // namespace vexa::network
