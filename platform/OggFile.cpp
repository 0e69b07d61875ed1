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
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    // The packets a page completes: the headers first, then audio.
    const char* takePackets(int& headers)
    {
        ogg_packet packet;
        for (;;) {
            const int got = ogg_stream_packetout(&stream, &packet);
            if (got == 0)
                return nullptr;
            if (got < 0)
                return "has a page missing";
            if (headers < VorbisHeaders) {
                if (vorbis_synthesis_headerin(&info, &comment, &packet) != 0)
                    return headers == 0 ? "is not an Ogg Vorbis stream" : "has broken Vorbis headers";
                ++headers;
            } else if (vorbis_packet_blocksize(&info, &packet) < 0) {
                return "holds audio the Vorbis decoder cannot read";
            }
        }
    }
};

}  // namespace

const char* OggFile::problem(const uint8_t* bytes, size_t size, Info& out)
{
    out = Info{};
    if (size > MaxBytes)
        return "is larger than any recording of a tune can be";
    Reading r;
    // Fed as it comes, in pieces, so the check holds no second copy.
    constexpr size_t Piece = 65536;
    size_t fed = 0;
    int headers = 0;
    bool ended = false;
    ogg_int64_t lastGranule = -1;
    for (;;) {
        ogg_page page;
        const long seek = ogg_sync_pageseek(&r.sync, &page);
        if (seek < 0)
            return "holds bytes that are no whole Ogg page";
        if (seek == 0) {
            if (fed == size)
                break;
            const size_t piece = std::min(Piece, size - fed);
            char* into = ogg_sync_buffer(&r.sync, static_cast<long>(piece));
            if (into == nullptr)
                return "cannot be read";
            std::memcpy(into, bytes + fed, piece);
            ogg_sync_wrote(&r.sync, static_cast<long>(piece));
            fed += piece;
            continue;
        }
        if (ended)
            return "goes on after its end";
        if (!r.streamStarted) {
            if (ogg_page_bos(&page) == 0)
                return "does not begin a stream";
            ogg_stream_init(&r.stream, ogg_page_serialno(&page));
            r.streamStarted = true;
        } else if (ogg_page_bos(&page) != 0 || ogg_page_serialno(&page) != r.stream.serialno) {
            return "holds more than one stream";
        }
        if (ogg_stream_pagein(&r.stream, &page) != 0)
            return "has a page out of its stream";
        if (const char* wrong = r.takePackets(headers))
            return wrong;
        if (ogg_page_granulepos(&page) >= 0)
            lastGranule = ogg_page_granulepos(&page);
        ended = ogg_page_eos(&page) != 0;
    }
    if (!r.streamStarted)
        return "is not an Ogg stream";
    if (r.sync.fill > r.sync.returned)
        return ended ? "goes on after its end" : "ends inside a page";
    if (headers < VorbisHeaders)
        return "ends before its Vorbis headers";
    if (!ended)
        return "is cut short before its end";
    out.channels = r.info.channels;
    out.rate = r.info.rate;
    out.frames = lastGranule > 0 ? static_cast<uint64_t>(lastGranule) : 0;
    if (out.frames * 1000 < static_cast<uint64_t>(MinLoopMs) * static_cast<uint64_t>(out.rate))
        return "plays for too short a time to loop";
    return nullptr;
}

bool OggFile::validate(const uint8_t* bytes, size_t size)
{
    Info info;
    return problem(bytes, size, info) == nullptr;
}

bool OggFile::validateFile(const char* path, Info& info, std::string& why)
{
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes, MaxBytes, why))
        return false;
    if (const char* wrong = problem(bytes.data(), bytes.size(), info)) {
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
