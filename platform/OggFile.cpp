/*
 * Decides whether a recording is one whole Ogg Vorbis stream that plays long enough to loop. Bytes
 * go through libogg's sync layer to become pages, pages go into the stream layer to become
 * packets, and libvorbis judges the packets. A Check is fed the bytes in file order and asked to
 * finish after the last of them, provided no feed found a fault. Faults travel as constant texts,
 * with nullptr meaning none. The full checks push the whole recording through, while the glance
 * feeds a Check the head alone and judges the end by its last page.
 */
#include "platform/OggFile.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/FileBytes.h"

namespace {

constexpr int VorbisHeaders = 3;

// libogg and libvorbis state for one check, cleared on every way out.
struct Reading {
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    vorbis_info info{};
    vorbis_comment comment{};
    // The stream state needs the serial number of the first page, so it is set up later than the
    // rest and cleared only if that happened.
    bool streamStarted = false;

    Reading()
    {
        ogg_sync_init(&sync);
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Reading()
    {
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        if (streamStarted)
            ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
    // The library structs hold pointers to memory they own, so a copy would free it twice.
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    // The packets a page completes: the headers first, then audio.
    const char* takePackets(int& headers)
    {
        ogg_packet packet;
        for (;;) {
            // Returns 1 for a packet, 0 when more pages are needed and a negative number at a gap
            // in the data.
            const int got = ogg_stream_packetout(&stream, &packet);
            if (got == 0)
                return nullptr;
            if (got < 0)
                return "has a page missing";
            // The count belongs to the caller and lasts from page to page, as the headers may be
            // spread over several. A failure on the very first means another codec; later it means
            // damage.
            if (headers < VorbisHeaders) {
                if (vorbis_synthesis_headerin(&info, &comment, &packet) != 0)
                    return headers == 0 ? "is not an Ogg Vorbis stream" : "has broken Vorbis headers";
                ++headers;
            } else if (vorbis_packet_blocksize(&info, &packet) < 0) {
                // The block size is read from the packet's first bits without decoding any sound,
                // which keeps the check cheap. It needs the setup header, hence the three headers
                // first.
                return "holds audio the Vorbis decoder cannot read";
            }
        }
    }
};

// The whole check, fed the recording in pieces as it is read, so that it
// never holds more of the file than a piece.
class Check {
public:
    // What is wrong with the bytes so far; nullptr while they may be fine.
    const char* feed(const uint8_t* bytes, size_t size)
    {
        // 150000 bytes go in as 65536, 65536 and 18928. Pages are taken out after each piece, so
        // libogg's buffer need not grow to the size of the file.
        while (size > 0) {
            const size_t piece = std::min(Piece, size);
            char* into = ogg_sync_buffer(&r_.sync, static_cast<long>(piece));
            if (into == nullptr)
                return "cannot be read";
            std::memcpy(into, bytes, piece);
            ogg_sync_wrote(&r_.sync, static_cast<long>(piece));
            bytes += piece;
            size -= piece;
            if (const char* wrong = takePages())
                return wrong;
        }
        return nullptr;
    }

    // Once every byte is in: what is wrong, or nullptr with what it holds.
    const char* finish(OggFile::Info& out)
    {
        if (!r_.streamStarted)
            return "is not an Ogg stream";
        // Bytes libogg was given but could not make into a page are still waiting. After the last
        // page they are a surplus, before it a page cut off.
        if (r_.sync.fill > r_.sync.returned)
            return ended_ ? "goes on after its end" : "ends inside a page";
        if (headers_ < VorbisHeaders)
            return "ends before its Vorbis headers";
        if (!ended_)
            return "is cut short before its end";
        out.channels = r_.info.channels;
        out.rate = r_.info.rate;
        // In Vorbis the granule position of the last page is the number of sample frames up to its
        // end.
        out.frames = lastGranule_ > 0 ? static_cast<uint64_t>(lastGranule_) : 0;
        return loops(lastGranule_) ? nullptr : "plays for too short a time to loop";
    }

    bool headersWhole() const { return headers_ == VorbisHeaders; }
    long serial() const { return r_.streamStarted ? r_.stream.serialno : 0; }
    // Whether a stream that ends at this granule plays long enough to loop.
    bool loops(ogg_int64_t granule) const
    {
        // A negative granule counts as no sound; cast directly it would become a huge length.
        const uint64_t frames = granule > 0 ? static_cast<uint64_t>(granule) : 0;
        // Multiplied out to avoid rounding in a division: 44100 frames at a rate of 44100 count as
        // 1000 ms. The rate comes from the headers, so callers make sure of those first.
        return frames * 1000 >= static_cast<uint64_t>(OggFile::MinLoopMs) * static_cast<uint64_t>(r_.info.rate);
    }

private:
    static constexpr size_t Piece = 65536;

    const char* takePages()
    {
        for (;;) {
            ogg_page page;
            // Positive for a whole page, 0 when more bytes are needed, negative when bytes had to
            // be skipped. A skip is a fault here, since pages must follow one another without a
            // break.
            const long seek = ogg_sync_pageseek(&r_.sync, &page);
            if (seek < 0)
                return "holds bytes that are no whole Ogg page";
            if (seek == 0)
                return nullptr;
            // Must precede the update of ended_ below, which a further page would otherwise
            // overwrite.
            if (ended_)
                return "goes on after its end";
            if (!r_.streamStarted) {
                if (ogg_page_bos(&page) == 0)
                    return "does not begin a stream";
                ogg_stream_init(&r_.stream, ogg_page_serialno(&page));
                r_.streamStarted = true;
            } else if (ogg_page_bos(&page) != 0 || ogg_page_serialno(&page) != r_.stream.serialno) {
                // Refuses both streams interleaved with the first and streams appended to it.
                return "holds more than one stream";
            }
            if (ogg_stream_pagein(&r_.stream, &page) != 0)
                return "has a page out of its stream";
            if (const char* wrong = r_.takePackets(headers_))
                return wrong;
            // A granule of -1 marks a page on which no packet ends, so the last real position is
            // kept.
            if (ogg_page_granulepos(&page) >= 0)
                lastGranule_ = ogg_page_granulepos(&page);
            ended_ = ogg_page_eos(&page) != 0;
        }
    }

    Reading r_;
    int headers_ = 0;
    bool ended_ = false;
    ogg_int64_t lastGranule_ = -1;
};

// The last whole page of a piece that ends where the file ends, and whether
// the piece ends with it.
struct LastPage {
    bool found = false;
    bool endsThePiece = false;
    bool eos = false;
    long serial = 0;
    ogg_int64_t granule = -1;
};

// The piece usually starts in the middle of a page, so unlike in Check, skipped bytes at the front
// are no fault.
LastPage lastPage(const uint8_t* bytes, size_t size)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    LastPage last;
    if (char* into = ogg_sync_buffer(&sync, static_cast<long>(size)); into != nullptr && size > 0) {
        std::memcpy(into, bytes, size);
        ogg_sync_wrote(&sync, static_cast<long>(size));
        ogg_page page;
        // Skips what lies before the first page it finds whole.
        for (long seek = ogg_sync_pageseek(&sync, &page); seek != 0; seek = ogg_sync_pageseek(&sync, &page)) {
            if (seek < 0) {
                // Bytes skipped after a page mean it was not the last thing in the piece, so it no
                // longer counts unless another whole page follows.
                last.found = false;
                continue;
            }
            last.found = true;
            last.eos = ogg_page_eos(&page) != 0;
            last.serial = ogg_page_serialno(&page);
            last.granule = ogg_page_granulepos(&page);
        }
        // Equal when libogg has used up all the bytes; a page cut off at the end leaves some
        // waiting.
        last.endsThePiece = last.found && sync.fill == sync.returned;
    }
    ogg_sync_clear(&sync);
    return last;
}

}  // namespace

const char* OggFile::problem(const uint8_t* bytes, size_t size, Info& out)
{
    // Cleared first, so a recording refused before finish fills it leaves no old values behind.
    out = Info{};
    if (size > MaxBytes)
        return "is larger than any recording of a tune can be";
    Check check;
    if (const char* wrong = check.feed(bytes, size))
        return wrong;
    return check.finish(out);
}

bool OggFile::validate(const uint8_t* bytes, size_t size)
{
    Info info;
    return problem(bytes, size, info) == nullptr;
}

bool OggFile::validateFile(const char* path, Info& info, std::string& why)
{
    info = Info{};
    Check check;
    const char* wrong = nullptr;
    if (!readFilePieces(path, MaxBytes, why, [&](const uint8_t* bytes, size_t size) {
            wrong = check.feed(bytes, size);
            return wrong == nullptr;
        }))
        return false;
    // Finishing makes sense only if all pieces passed; after a fault the Check stopped partway and
    // its first finding stands.
    if (wrong == nullptr)
        wrong = check.finish(info);
    if (wrong != nullptr) {
        why = wrong;
        return false;
    }
    return true;
}

bool OggFile::glanceAtFile(const char* path, std::string& why, size_t glance)
{
    std::vector<uint8_t> head;
    std::vector<uint8_t> tail;
    uint64_t size = 0;
    if (!readFileEnds(path, MaxBytes, glance, head, tail, size, why))
        return false;
    Check check;
    Info info;
    const char* wrong = check.feed(head.data(), head.size());
    // The head is the whole file, so the full check costs nothing more. Otherwise finish is not
    // called, as it would take the page cut off by the glance for a damaged file.
    if (wrong == nullptr && size == head.size()) {
        wrong = check.finish(info);
    } else if (wrong == nullptr) {
        // Its start holds whole Vorbis headers; its end is the same stream's
        // last page, whole and ending the file, late enough to loop.
        const LastPage last = lastPage(tail.data(), tail.size());
        // Comes first because the serial number and the rate used further down are known only once
        // the headers are read. What lies between head and tail is not looked at.
        if (!check.headersWhole())
            wrong = "ends before its Vorbis headers";
        else if (!last.endsThePiece)
            wrong = last.found ? "ends inside a page" : "holds bytes that are no whole Ogg page";
        else if (last.serial != check.serial())
            wrong = "holds more than one stream";
        else if (!last.eos)
            wrong = "is cut short before its end";
        else if (!check.loops(last.granule))
            wrong = "plays for too short a time to loop";
    }
    if (wrong != nullptr) {
        why = wrong;
        return false;
    }
    return true;
}

bool OggFile::validateFile(const char* path, std::string& why)
{
    Info info;
    return validateFile(path, info, why);
}
