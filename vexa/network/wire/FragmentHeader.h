#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace vexa::network
{
/** CRC-16/UMTS: polynomial 0x8005, starting from 0, most significant bit first. */
std::uint16_t computeFragmentChecksum (std::span<const std::uint8_t> bytes) noexcept;

/** The twelve bytes that open every datagram. On the wire the fields follow in this order, little-endian. */
struct FragmentHeader
{
    static constexpr size_t size = 12;
    static constexpr size_t maxDatagramSize = 1024;
    static constexpr size_t maxPayloadSize = maxDatagramSize - size;
    static constexpr size_t maxNumber = 0x3fff;

    static constexpr std::uint32_t expectedMagic = 0x4b765046;
    static constexpr std::uint16_t firstFlag = 1, lastFlag = 2;
    static constexpr int numberShift = 2;

    static FragmentHeader read (std::span<const std::uint8_t, size> bytes) noexcept;
    void write (std::span<std::uint8_t, size> bytes) const noexcept;

    /** Covers the flags, the sequence and the length. Peers expect the payload to be left out. */
    std::uint16_t computeChecksum() const noexcept;

    /** Fills in the magic number and the checksum. */
    void seal() noexcept;

    bool isValid() const noexcept { return magic == expectedMagic && checksum == computeChecksum(); }

    bool isFirst() const noexcept { return (flags & firstFlag) != 0; }
    bool isLast() const noexcept { return (flags & lastFlag) != 0; }

    /** In a beacon's first datagram the fragment count, in a later one its index. */
    size_t getNumber() const noexcept { return flags >> numberShift; }

    std::uint32_t magic = 0;
    std::uint16_t checksum = 0;
    std::uint16_t flags = 0;

    /** The same in all datagrams of one beacon. */
    std::uint16_t sequence = 0;

    /** Of the whole datagram, in bytes. */
    std::uint16_t length = 0;
};

/** The largest beacon whose fragment count fits into a header, in bytes. */
inline constexpr size_t maxBeaconSize =
    FragmentHeader::maxNumber * FragmentHeader::maxPayloadSize - FragmentHeader::size;

/** Cuts a serialised beacon into datagrams, and hands them over one by one.

    @param buffer  room for one header, followed by the beacon. Nothing is copied: each later header overwrites the end
                   of the datagram before it, so a datagram is only valid during its call.
*/
void cutIntoDatagrams (std::span<std::uint8_t> buffer,
                       std::uint16_t sequence,
                       const std::function<void (std::span<const std::uint8_t>)>& handleDatagram);
} // namespace vexa::network
