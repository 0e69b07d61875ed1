/*
 * Turns a NetPacket into its bytes and back. Both directions lean on fieldsFit: encode asks it
 * before writing, decode after reading, so a sender cannot emit field values that the receiver's
 * copy of the same test would refuse. Writer appends to a growing buffer, while Reader walks a
 * borrowed one and reports a shortage instead of running past its end. The two switches mirror
 * each other, so a field added, moved or widened in one must change the same way in the other.
 */
#include "platform/NetPacket.h"

namespace {

constexpr uint8_t Mark[2] = {'B', 'P'};

// Names and versions are shown on the screen in its font: printable ASCII only.
bool printable(const std::string& text, std::size_t most)
{
    if (text.size() > most)
        return false;
    // A byte above 127 fails whether char is signed (it is negative, below the space) or unsigned
    // (it is above the tilde).
    for (const char c : text)
        if (c < ' ' || c > '~')
            return false;
    return true;
}

class Writer {
public:
    void byte(uint8_t v) { bytes.push_back(v); }
    // Low byte first, whatever the machine's own order: 0x1234 with n = 2 goes out as 34 12.
    void word(uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void text(const std::string& s)
    {
        // One byte is enough for the length, since fieldsFit has held each text encode writes to
        // 32 characters.
        byte(static_cast<uint8_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    std::vector<uint8_t> bytes;
};

class Reader {
public:
    Reader(const uint8_t* bytes, std::size_t size) : at_(bytes), end_(bytes + size) {}

    bool byte(uint8_t& v)
    {
        if (at_ == end_)
            return false;
        v = *at_++;
        return true;
    }
    // Takes all n bytes or none: when too few remain, neither v nor the position changes. The
    // caller picks n to match the width of T, as the cast would drop higher bytes.
    template <typename T>
    bool word(T& v, int n)
    {
        if (end_ - at_ < n)
            return false;
        uint64_t value = 0;
        for (int i = 0; i < n; ++i)
            value |= static_cast<uint64_t>(at_[i]) << (8 * i);
        at_ += n;
        v = static_cast<T>(value);
        return true;
    }
    bool text(std::string& s, std::size_t most)
    {
        uint8_t length = 0;
        // The length comes from the sender, so it is held against both the field's limit and the
        // bytes left before anything is copied.
        if (!byte(length) || length > most || end_ - at_ < length)
            return false;
        s.assign(reinterpret_cast<const char*>(at_), length);
        at_ += length;
        return printable(s, most);
    }
    bool done() const { return at_ == end_; }

private:
    const uint8_t* at_;
    const uint8_t* end_;
};

// These bounds keep count and people inside the frames array, which both encode and decode index
// by them.
bool runFits(const NetPacket::Run& run)
{
    return run.machine < NetPacket::MaxMachines && run.people >= 1 && run.people <= NetPacket::MaxSlots &&
           run.count >= 1 && run.count <= NetPacket::MaxRun;
}

// Looks at the fields of the packet's own kind and leaves the others alone. A kind outside the
// enumeration falls through to false.
bool fieldsFit(const NetPacket& p)
{
    switch (p.kind) {
    case NetPacket::Kind::Hello:
        return printable(p.gameVersion, NetPacket::MaxVersion) && printable(p.name, NetPacket::MaxName) &&
               p.people >= 1 && p.people <= NetPacket::MaxSlots;
    case NetPacket::Kind::Welcome: {
        // The count must be tested before the loop below uses it as an index limit.
        if (p.machineCount < 1 || p.machineCount > NetPacket::MaxMachines || p.you >= p.machineCount)
            return false;
        // Summed as an int, because four bytes of 255 would wrap in a uint8_t. Machines with 2, 1
        // and 1 people pass; 2, 2 and 1 make 5 and are refused.
        int people = 0;
        for (int m = 0; m < p.machineCount; ++m) {
            const NetPacket::Machine& machine = p.machines[static_cast<std::size_t>(m)];
            if (!printable(machine.name, NetPacket::MaxName) || machine.people < 1)
                return false;
            people += machine.people;
        }
        return people <= NetPacket::MaxSlots;
    }
    case NetPacket::Kind::Start: return p.computerPlayers < NetPacket::MaxSlots && p.inputDelay <= 8;
    case NetPacket::Kind::Commands:
        if (p.runCount > NetPacket::MaxMachines)
            return false;
        for (int r = 0; r < p.runCount; ++r)
            if (!runFits(p.runs[static_cast<std::size_t>(r)]))
                return false;
        return true;
    case NetPacket::Kind::Hash:
    case NetPacket::Kind::Left: return p.machine < NetPacket::MaxMachines;
    case NetPacket::Kind::Goodbye:
        return p.reason <= NetPacket::LastReason && printable(p.gameVersion, NetPacket::MaxVersion);
    }
    return false;
}

}  // namespace

std::vector<uint8_t> NetPacket::encode() const
{
    // Must come before any writing: the loops below trust machineCount, runCount and each run's
    // sizes.
    if (!fieldsFit(*this))
        return {};
    Writer w;
    w.byte(Mark[0]);
    w.byte(Mark[1]);
    w.byte(static_cast<uint8_t>(kind));
    w.word(sequence, 4);
    switch (kind) {
    case Kind::Hello:
        w.word(protocol, 2);
        w.text(gameVersion);
        w.text(name);
        w.byte(people);
        break;
    case Kind::Welcome:
        w.byte(you);
        w.byte(machineCount);
        for (int m = 0; m < machineCount; ++m) {
            w.text(machines[static_cast<std::size_t>(m)].name);
            w.byte(machines[static_cast<std::size_t>(m)].people);
        }
        break;
    case Kind::Start:
        w.word(gameSeed, 4);
        w.word(startTick, 4);
        w.byte(computerPlayers);
        w.byte(inputDelay);
        w.byte(winsNeeded);
        break;
    case Kind::Commands:
        w.word(frame, 4);
        // The sign survives as two's complement: -3 is sent as 0xFFFD and decode casts it back to
        // int16_t.
        w.word(static_cast<uint16_t>(advantage), 2);
        w.word(end, 4);
        for (const uint32_t first : lacking)
            w.word(first, 4);
        w.byte(runCount);
        for (int r = 0; r < runCount; ++r) {
            const Run& run = runs[static_cast<std::size_t>(r)];
            w.byte(run.machine);
            w.byte(run.people);
            w.word(run.first, 4);
            w.byte(run.count);
            // Frames and slots beyond count and people stay behind, so a run costs 7 + count *
            // people bytes.
            for (int f = 0; f < run.count; ++f)
                for (int s = 0; s < run.people; ++s)
                    w.byte(run.frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(s)].bits);
        }
        break;
    case Kind::Hash:
        w.byte(machine);
        w.word(frame, 4);
        w.word(hash, 8);
        break;
    case Kind::Left:
        w.byte(machine);
        w.word(frame, 4);
        w.byte(toComputer ? 1 : 0);
        break;
    case Kind::Goodbye:
        w.byte(static_cast<uint8_t>(reason));
        w.text(gameVersion);
        break;
    }
    // The bounds above already keep below this: the fullest Commands packet is 7 + 27 + 4 * (7 +
    // 32 * 4) = 574 bytes. The test matters once a limit such as MaxRun is raised.
    if (w.bytes.size() > MaxBytes)
        return {};
    return w.bytes;
}

bool NetPacket::decode(const uint8_t* bytes, std::size_t size, NetPacket& out)
{
    if (bytes == nullptr || size > MaxBytes)
        return false;
    Reader r(bytes, size);
    uint8_t mark0 = 0;
    uint8_t mark1 = 0;
    uint8_t kindByte = 0;
    // The kind is range-checked as a plain byte before it becomes a Kind. Up to here `out` is
    // untouched.
    if (!r.byte(mark0) || !r.byte(mark1) || mark0 != Mark[0] || mark1 != Mark[1] || !r.byte(kindByte) ||
        kindByte < static_cast<uint8_t>(Kind::Hello) || kindByte > static_cast<uint8_t>(Kind::Goodbye))
        return false;
    // Clears what an earlier packet left in a reused record, so fields of other kinds hold their
    // defaults.
    out = NetPacket{};
    out.kind = static_cast<Kind>(kindByte);
    if (!r.word(out.sequence, 4))
        return false;
    bool ok = true;
    switch (out.kind) {
    case Kind::Hello:
        ok = r.word(out.protocol, 2) && r.text(out.gameVersion, MaxVersion) && r.text(out.name, MaxName) &&
             r.byte(out.people);
        break;
    case Kind::Welcome:
        // The limit on machineCount belongs here, not just in fieldsFit, because the loop writes
        // into a fixed array.
        ok = r.byte(out.you) && r.byte(out.machineCount) && out.machineCount <= MaxMachines;
        for (int m = 0; ok && m < out.machineCount; ++m)
            ok = r.text(out.machines[static_cast<std::size_t>(m)].name, MaxName) &&
                 r.byte(out.machines[static_cast<std::size_t>(m)].people);
        break;
    case Kind::Start:
        ok = r.word(out.gameSeed, 4) && r.word(out.startTick, 4) && r.byte(out.computerPlayers) &&
             r.byte(out.inputDelay) && r.byte(out.winsNeeded);
        break;
    case Kind::Commands: {
        uint16_t advantage = 0;
        ok = r.word(out.frame, 4) && r.word(advantage, 2) && r.word(out.end, 4);
        out.advantage = static_cast<int16_t>(advantage);
        for (uint32_t& first : out.lacking)
            ok = ok && r.word(first, 4);
        ok = ok && r.byte(out.runCount) && out.runCount <= MaxMachines;
        for (int i = 0; ok && i < out.runCount; ++i) {
            Run& run = out.runs[static_cast<std::size_t>(i)];
            // runFits is asked before the frames are read; waiting for fieldsFit at the end would
            // let a bad count write outside the array first.
            ok = r.byte(run.machine) && r.byte(run.people) && r.word(run.first, 4) && r.byte(run.count) && runFits(run);
            for (int f = 0; ok && f < run.count; ++f)
                for (int s = 0; ok && s < run.people; ++s) {
                    PadCommand& command = run.frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(s)];
                    ok = r.byte(command.bits) && (command.bits & ~PadCommand::All) == 0;
                }
        }
        break;
    }
    case Kind::Hash: ok = r.byte(out.machine) && r.word(out.frame, 4) && r.word(out.hash, 8); break;
    case Kind::Left: {
        uint8_t computer = 0;
        // Anything but 0 or 1 is refused rather than taken as true.
        ok = r.byte(out.machine) && r.word(out.frame, 4) && r.byte(computer) && computer <= 1;
        out.toComputer = computer == 1;
        break;
    }
    case Kind::Goodbye: {
        uint8_t reason = 0;
        ok = r.byte(reason) && r.text(out.gameVersion, MaxVersion);
        // An unknown reason can be stored here because the enum has a fixed underlying type;
        // fieldsFit refuses it below.
        out.reason = static_cast<Reason>(reason);
        break;
    }
    }
    // Bytes left over make the packet invalid, just as missing ones do.
    return ok && r.done() && fieldsFit(out);
}
