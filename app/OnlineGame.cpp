#include "app/OnlineGame.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/MessageBox.h"
#include "app/OnlineLobby.h"
#include "core/GameOptions.h"
#include "core/ProgramValues.h"
#include "flow/FramePacer.h"
#include "flow/LobbyScreen.h"
#include "flow/ReplayWriter.h"
#include "flow/Replays.h"
#include "flow/RollbackSession.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/GameWindow.h"
#include "platform/InputDevices.h"
#include "platform/MusicPlayer.h"
#include "platform/NetLink.h"
#include "platform/Renderer.h"
#include "platform/SoundBank.h"
#include "platform/StartupReport.h"
#include "platform/TerminationSignals.h"

#ifndef BLASTPIT_VERSION
#define BLASTPIT_VERSION "unknown"
#endif

namespace {

// A message that ends the session stays on the screen this long.
constexpr uint32_t NoticeMs = 3000;
constexpr std::size_t ReplaysKept = 20;
// Each end takes another for gone after NetLink::SilenceMs without a word.
// Spoken this often, that silence is the other's own, not the gap between two
// words: a machine held up for a while is forgiven as long in the lobby as
// in play, where words go every frame.
constexpr uint32_t LobbyWordMs = 50;
// A machine that went this long without looking at the link says so when
// it loses an end: the others heard nothing from it meanwhile either.
constexpr uint32_t AwaySaidMs = 1000;

using Commands = std::array<PadCommand, NetPacket::MaxSlots>;

struct Online {
    Online(const LaunchOptions& how, GameWindow& in, const GameOptions& mine) : launch(how), window(in), own(mine) {}

    const LaunchOptions& launch;
    GameWindow& window;
    const GameOptions& own;
    bool fullScreen = false;
    bool screenKeyHeld = false;
    NetLink link;
    bool hosting = false;
    OnlineLobby lobby;  // the host's
    NetPacket roster;   // a joiner's: the last Welcome
    bool welcomed = false;
    bool answered = false;  // a joiner's host has answered
    int32_t me = 0;
    int32_t localPeople = 1;
    OnlineSeats seats;
    std::unique_ptr<RollbackSession> session;
    ReplayWriter recording;
    std::array<bool, NetPacket::MaxMachines> gone{};
    bool startHeld = true;  // the host's start press, taken once it is let go
    uint32_t lastSaid = 0;  // when this machine last spoke in the lobby
    std::string ended;      // why the session ended, in plain words; empty when it was played out
    bool released = false;  // a joiner's: the host let it go, the session played out to its quit
    int status = 0;
};

// The people at this machine: its joypads, then its key sets; Escape is
// the first one's Start, so that it pauses as a pad's Start does.
Commands localCommands(Online& o)
{
    const int32_t people = o.localPeople;
    const std::array<KeySet, 2>& keys = o.own.keys;
    InputScript now{};
    InputDevices::capture(now, joypadCount);
    // F11 (or Alt+Return) is this machine's own: the window, not the match.
    const bool screenKey = isDown(now.keys[KeyCode::F11]);
    if (screenKey && !o.screenKeyHeld) {
        o.fullScreen = !o.fullScreen;
        if (o.fullScreen)
            o.window.placeFullScreen();
        else
            o.window.placeWindowed();
    }
    o.screenKeyHeld = screenKey;
    Commands c{};
    for (int32_t i = 0; i < people && i < NetPacket::MaxSlots; ++i) {
        if (i < now.joypadCount)
            c[static_cast<std::size_t>(i)] = PadCommand::fromJoypad(now.joypads[i]);
        else if (const int32_t set = i - now.joypadCount; set < 2)
            c[static_cast<std::size_t>(i)] = PadCommand::fromKeys(now.keys, keys[static_cast<std::size_t>(set)]);
    }
    if (isDown(now.keys[KeyCode::Escape]))
        c[0].bits |= PadCommand::Start;
    return c;
}

std::string goodbyeText(const NetPacket& p, const Online& o)
{
    switch (p.reason) {
    case NetPacket::Reason::VersionDiffers:
        return "the host plays version " + p.gameVersion +
               " and this is version " BLASTPIT_VERSION ": both machines must play the same version";
    case NetPacket::Reason::Full: return "the match at " + o.launch.joinAddress + " is full";
    case NetPacket::Reason::AlreadyStarted: return "the match at " + o.launch.joinAddress + " has already started";
    case NetPacket::Reason::StatesDiffer:
        return "the machines no longer play the same match (their states differ): it ends here, and each machine "
               "keeps its replay";
    case NetPacket::Reason::HostEnded:
    case NetPacket::Reason::Leaving: return "the host has ended the match";
    }
    return "the host has ended the match";
}

// Why an end may have been lost: this machine itself was held up.
std::string awayNote(const Online& o)
{
    const uint32_t away = o.link.recentAwayMs();
    if (away < AwaySaidMs)
        return "";
    return " (this machine had just gone " + std::to_string(away) +
           " ms without looking at the network: it was busy or not given the processor, and meanwhile the others "
           "heard nothing from it)";
}

void sendAll(Online& o, const NetPacket& p, NetLink::Channel channel)
{
    for (int32_t end = 0; end < NetLink::MaxEnds; ++end)
        o.link.send(end, p, channel);
}

NetPacket goodbye(NetPacket::Reason reason)
{
    NetPacket p;
    p.kind = NetPacket::Kind::Goodbye;
    p.reason = reason;
    p.gameVersion = BLASTPIT_VERSION;
    return p;
}

void startRecording(Online& o, const ReplayHeader& header)
{
    const std::string folder = Replays::folder();
    if (!makeFolders(folder)) {
        reportProblem("replays", "no replay is kept: the folder " + folder + " cannot be made");
        return;
    }
    char name[80];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::size_t stamp = std::strftime(name, sizeof name, "%Y%m%d-%H%M%S", &local);
    std::snprintf(name + stamp, sizeof name - stamp, "-online-%u.replay", static_cast<unsigned>(o.me + 1));
    std::string error;
    if (!o.recording.open(folder + "/" + name, header, error)) {
        reportProblem("replays", "no replay is kept: " + folder + "/" + name + ": " + error);
        return;
    }
    ReplayWriter::prune(folder, ReplaysKept);
    o.session->record(&o.recording);
}

void beginSession(Online& o, const NetPacket& start)
{
    GameOptions options;
    options.winsNeeded = start.winsNeeded;
    options.fullScreen = false;
    o.seats.computerPlayers = start.computerPlayers;
    const ReplayHeader header = Replays::headerFor(BLASTPIT_VERSION, o.seats.seating(), options, start.gameSeed,
                                                   start.startTick);
    o.session = std::make_unique<RollbackSession>();
    o.session->start(header, o.seats, o.me, start.inputDelay);
    startRecording(o, header);
}

// The host's confirm: the seats as they are, the dice, and an input delay for the slowest link.
void hostStarts(Online& o)
{
    o.seats.machines = o.lobby.machines();
    uint32_t slowest = 0;
    for (int32_t m = 0; m < o.lobby.machines(); ++m) {
        o.seats.people[static_cast<std::size_t>(m)] = o.lobby.machine(m).people;
        if (m > 0)
            slowest = std::max(slowest, o.link.roundTripMs(o.lobby.endOf(m)));
    }
    NetPacket start;
    start.kind = NetPacket::Kind::Start;
    start.gameSeed = static_cast<uint32_t>(std::time(nullptr));
    start.startTick = Clock::tick();
    start.computerPlayers = static_cast<uint8_t>(OnlineLobby::computersFor(o.lobby.people(), o.launch.computerPlayers));
    start.inputDelay = static_cast<uint8_t>(OnlineLobby::inputDelayFor(slowest));
    start.winsNeeded = static_cast<uint8_t>(GameOptions{}.winsNeeded);
    sendAll(o, start, NetLink::Channel::Reliable);
    reportProblem("online", "the match starts with " + std::to_string(o.lobby.machines()) + " machines, " +
                                std::to_string(start.inputDelay) + " frames of input delay for a round trip of " +
                                std::to_string(slowest) + " ms");
    beginSession(o, start);
}

void drawScreen(const std::string& heading, const std::vector<std::string>& lines, const std::string& footer)
{
    if (!renderer.beginFrame())
        return;
    LobbyScreen::draw(renderer.sprite(), heading, lines, footer);
    renderer.endFrame();
    renderer.present();
}

std::vector<std::string> slotLines(const Online& o)
{
    std::vector<std::string> lines;
    int32_t slot = 1;
    const int32_t count = o.hosting ? o.lobby.machines() : o.roster.machineCount;
    for (int32_t m = 0; m < count; ++m) {
        const NetPacket::Machine& machine = o.hosting ? o.lobby.machine(m)
                                                      : o.roster.machines[static_cast<std::size_t>(m)];
        for (int32_t p = 0; p < machine.people; ++p)
            lines.push_back(std::to_string(slot++) + "P  " + machine.name + (m == 0 ? " (host)" : ""));
    }
    const int32_t people = slot - 1;
    const int32_t computers = o.hosting ? OnlineLobby::computersFor(people, o.launch.computerPlayers) : 0;
    for (int32_t k = 0; k < computers; ++k)
        lines.push_back(std::to_string(slot++) + "P  computer");
    return lines;
}

void hostHears(Online& o, const NetLink::Event& e)
{
    const int32_t m = o.lobby.machineAt(e.end);
    if (e.kind == NetLink::Event::Kind::Packet && e.packet.kind == NetPacket::Kind::Hello) {
        const OnlineLobby::Answer answer = o.lobby.hello(e.end, e.packet, BLASTPIT_VERSION, o.session != nullptr);
        if (!answer.taken) {
            o.link.send(e.end, goodbye(answer.reason), NetLink::Channel::Reliable);
            o.link.drop(e.end);
            return;
        }
        for (int32_t k = 1; k < o.lobby.machines(); ++k)
            o.link.send(o.lobby.endOf(k), o.lobby.welcomeFor(k), NetLink::Channel::Reliable);
        return;
    }
    const bool leaving = e.kind == NetLink::Event::Kind::Gone ||
                         (e.kind == NetLink::Event::Kind::Packet && e.packet.kind == NetPacket::Kind::Goodbye);
    if (m < 0)
        return;
    if (o.session == nullptr) {
        if (leaving) {
            reportProblem("online", o.lobby.machine(m).name + " has left before the match started" + awayNote(o));
            o.lobby.leave(e.end);
            for (int32_t k = 1; k < o.lobby.machines(); ++k)
                o.link.send(o.lobby.endOf(k), o.lobby.welcomeFor(k), NetLink::Channel::Reliable);
        }
        return;
    }
    if (leaving && !o.gone[static_cast<std::size_t>(m)]) {
        o.gone[static_cast<std::size_t>(m)] = true;
        // Once the host holds every command up to the end, a joiner's leaving is no news.
        if (o.session->ended()) {
            o.link.drop(e.end);
            return;
        }
        if (e.kind == NetLink::Event::Kind::Packet && e.packet.reason == NetPacket::Reason::StatesDiffer)
            o.ended = goodbyeText(e.packet, o);
        NetPacket left;
        left.kind = NetPacket::Kind::Left;
        left.machine = static_cast<uint8_t>(m);
        left.frame = o.session->lacking(m);
        left.toComputer = o.launch.computerForLeavers;
        o.session->machineLeft(m, left.frame, left.toComputer);
        sendAll(o, left, NetLink::Channel::Reliable);
        o.link.drop(e.end);
        reportProblem("online", o.lobby.machine(m).name + " has left the match: its players " +
                                    (left.toComputer ? "are the computer's" : "stand still") + " from now on" +
                                    awayNote(o));
        return;
    }
    if (e.kind == NetLink::Event::Kind::Packet)
        o.session->receive(m, e.packet);
}

// A joiner that has played to the end is let go (or lost) by the host: after
// a quit the session is played out; otherwise the host was closed.
void hostLetGo(Online& o, const NetPacket& goodbye)
{
    if (o.session->quitAsked())
        o.released = true;
    else
        o.ended = goodbyeText(goodbye, o);
}

void joinerHears(Online& o, const NetLink::Event& e)
{
    switch (e.kind) {
    case NetLink::Event::Kind::Joined: {
        o.answered = true;
        NetPacket hello;
        hello.kind = NetPacket::Kind::Hello;
        hello.gameVersion = BLASTPIT_VERSION;
        hello.name = NetLink::machineName();
        hello.people = static_cast<uint8_t>(o.localPeople);
        o.link.send(0, hello, NetLink::Channel::Reliable);
        return;
    }
    case NetLink::Event::Kind::Gone:
        if (o.session != nullptr && o.session->ended())
            hostLetGo(o, goodbye(NetPacket::Reason::HostEnded));
        else
            o.ended = o.answered ? "the host is gone (silent for 3 seconds): the match is over" + awayNote(o)
                                 : "no game answered at " + o.launch.joinAddress +
                                       " within 3 seconds: is a match hosted there, and does its port let it through?";
        return;
    case NetLink::Event::Kind::Packet: break;
    }
    const NetPacket& p = e.packet;
    switch (p.kind) {
    case NetPacket::Kind::Welcome:
        if (o.session == nullptr) {
            o.roster = p;
            o.welcomed = true;
            o.me = p.you;
        }
        break;
    case NetPacket::Kind::Start:
        if (o.session == nullptr && o.welcomed) {
            o.seats.machines = o.roster.machineCount;
            for (int32_t m = 0; m < o.roster.machineCount; ++m)
                o.seats.people[static_cast<std::size_t>(m)] = o.roster.machines[static_cast<std::size_t>(m)].people;
            beginSession(o, p);
        }
        break;
    case NetPacket::Kind::Goodbye:
        if (o.session != nullptr && o.session->ended())
            hostLetGo(o, p);
        else
            o.ended = goodbyeText(p, o);
        break;
    default:
        if (o.session != nullptr)
            o.session->receive(0, p);
        break;
    }
}

// What came over the link since the last look, each to its end's handler.
void hearLink(Online& o, std::vector<NetLink::Event>& events)
{
    events.clear();
    o.link.poll(events);
    for (const NetLink::Event& e : events)
        if (o.hosting)
            hostHears(o, e);
        else
            joinerHears(o, e);
}

// Before the match: who has come, and the host's confirm. False when the
// session ended before it began.
bool runLobby(Online& o)
{
    FramePacer pacer;
    std::vector<NetLink::Event> events;
    const std::string where = o.hosting ? "HOSTING ON PORT " + std::to_string(o.link.port())
                                        : "JOINING " + o.launch.joinAddress;
    while (o.session == nullptr && o.ended.empty()) {
        const WindowEvent event = o.window.pumpOne();
        if (event == WindowEvent::Quit || TerminationSignals::requested() || !o.window.exists())
            return false;
        if (event != WindowEvent::None && event != WindowEvent::FocusGained && event != WindowEvent::FocusLost)
            continue;
        hearLink(o, events);
        // Each end takes a silent other for gone: the lobby speaks up while it waits.
        if (ticksBetween(o.lastSaid, Clock::tick()) >= static_cast<int32_t>(LobbyWordMs)) {
            NetPacket word;
            word.kind = NetPacket::Kind::Commands;
            sendAll(o, word, NetLink::Channel::Unreliable);
            o.lastSaid = Clock::tick();
        }
        const Commands local = localCommands(o);
        const bool press = local[0].has(PadCommand::Bomb);
        if (o.hosting && press && !o.startHeld && o.lobby.canStart(o.launch.computerPlayers))
            hostStarts(o);
        o.startHeld = press;
        std::string footer = !o.hosting ? (o.welcomed ? "WAITING FOR THE HOST TO START" : "CALLING THE HOST")
                             : o.lobby.canStart(o.launch.computerPlayers) ? "BOMB BUTTON: START THE MATCH"
                                                                          : "WAITING FOR SOMEONE TO JOIN";
        drawScreen(where, slotLines(o), footer);
        pacer.paceFrame();
        Clock::sleep(1);
    }
    return o.session != nullptr;
}

// The session ends before the same frame on every machine: the one after a
// confirmed quit, or, when the host is closed in the middle of play, the one
// after the last of its own commands, which no joiner can confirm past. The
// host tells it, plays out to it unseen, and passes the others' commands on
// until each joiner says that it has played and recorded every frame before
// it, letting each go as it does: so every replay ends with that frame, also
// for a joiner far behind. One that falls silent is let go by the usual rule.
void handOver(Online& o)
{
    RollbackSession& s = *o.session;
    s.endAt(s.lacking(0));
    std::vector<NetLink::Event> events;
    // A signal may have closed the host; only a later one cuts the hand-over short.
    const bool signalled = TerminationSignals::requested();
    const uint32_t since = Clock::tick();
    while (ticksBetween(since, Clock::tick()) < static_cast<int32_t>(RollbackSession::HandOverMs) && o.ended.empty() &&
           (signalled || !TerminationSignals::requested())) {
        events.clear();
        o.link.poll(events);
        for (const NetLink::Event& e : events)
            hostHears(o, e);
        s.playOut();
        bool waiting = false;
        for (const int32_t m : s.links()) {
            const auto k = static_cast<std::size_t>(m);
            if (o.gone[k])
                continue;
            if (s.ended() && s.linkEnded(m)) {
                o.link.send(o.lobby.endOf(m), goodbye(NetPacket::Reason::HostEnded), NetLink::Channel::Reliable);
                o.link.drop(o.lobby.endOf(m));
                o.gone[k] = true;
                continue;
            }
            waiting = true;
            o.link.send(o.lobby.endOf(m), s.commandsFor(m), NetLink::Channel::Unreliable);
        }
        if (!waiting && s.ended()) {
            reportProblem("online", "every joiner still connected has played to frame " + std::to_string(s.endFrame()) +
                                        ", " + std::to_string(ticksBetween(since, Clock::tick())) +
                                        " ms after the end");
            return;
        }
        Clock::sleep(RollbackSession::FrameMs);
    }
    if (o.ended.empty())
        reportProblem("online", "the match ends before every machine said it had played to its end: their replays "
                                "may end apart");
}

void runMatch(Online& o)
{
    FramePacer pacer;
    std::vector<NetLink::Event> events;
    RollbackSession& s = *o.session;
    for (;;) {
        const WindowEvent event = o.window.pumpOne();
        if (event == WindowEvent::Quit || TerminationSignals::requested() || !o.window.exists())
            break;
        // The match goes on for the others while this window is away.
        if (event != WindowEvent::None && event != WindowEvent::FocusGained && event != WindowEvent::FocusLost)
            continue;
        hearLink(o, events);
        if (!o.ended.empty())
            break;
        s.advance(localCommands(o));
        s.sounds().playOn(soundBank, musicPlayer);
        const std::vector<NetPacket> hashes = s.takeHashes();
        for (const int32_t end : s.links()) {
            const int32_t to = o.hosting ? o.lobby.endOf(end) : 0;
            o.link.send(to, s.commandsFor(end), NetLink::Channel::Unreliable);
            for (const NetPacket& hash : hashes)
                o.link.send(to, hash, NetLink::Channel::Reliable);
        }
        if (s.statesDiffer()) {
            o.ended = "the machines no longer play the same match: their states differ after frame " +
                      std::to_string(s.differingFrame()) + "; it ends here, and each machine keeps its replay";
            sendAll(o, goodbye(NetPacket::Reason::StatesDiffer), NetLink::Channel::Reliable);
            break;
        }
        // The host sees the joiners to the end; a joiner plays on to it until the host lets it go.
        if ((s.quitAsked() && o.hosting) || o.released)
            break;
        pacer.paceFrame();
        Clock::sleep(1);
    }
    if (o.hosting && o.ended.empty())
        handOver(o);
    if ((o.ended.empty() && !o.released) || o.hosting)
        sendAll(o, goodbye(o.hosting ? NetPacket::Reason::HostEnded : NetPacket::Reason::Leaving),
                NetLink::Channel::Reliable);
}

void showEnding(Online& o, const char* heading = "THE MATCH IS OVER")
{
    reportProblem("online", o.ended);
    const uint32_t shown = Clock::tick();
    while (o.window.exists() && ticksBetween(shown, Clock::tick()) < static_cast<int32_t>(NoticeMs) &&
           !TerminationSignals::requested()) {
        if (o.window.pumpOne() == WindowEvent::Quit)
            break;
        drawScreen(heading, {}, o.ended);
        Clock::sleep(16);
    }
}

}  // namespace

int runOnlineGame(const LaunchOptions& launch, GameWindow& window, const GameOptions& own)
{
    Online o{launch, window, own};
    o.fullScreen = !windowedMode;
    musicPlayer.setVolume(own.musicVolume);
    soundBank.setVolume(own.effectsVolume);
    o.hosting = launch.online == LaunchOptions::Online::Host;
    o.localPeople = launch.onlinePlayers > 0 ? launch.onlinePlayers : std::max(1, std::min(joypadCount, 4));
    std::string error;
    // Said on the screen too: started from the dialog, nobody reads standard error.
    if (o.hosting ? !o.link.host(launch.port, error) : !o.link.join(launch.joinAddress, error)) {
        o.ended = error;
        showEnding(o, o.hosting ? "NO MATCH CAN BE HOSTED" : "NO MATCH CAN BE JOINED");
        return StartupFailedStatus;
    }
    if (o.hosting)
        o.lobby.open(NetLink::machineName(), o.localPeople);
    const bool started = runLobby(o);
    if (started)
        runMatch(o);
    else if (o.hosting)
        sendAll(o, goodbye(NetPacket::Reason::HostEnded), NetLink::Channel::Reliable);
    o.recording.finish();
    if (o.session != nullptr) {
        const RollbackSession::Stats& st = o.session->stats();
        std::fprintf(stderr,
                     "blastpit: online: %u frames confirmed; %llu rewinds, the deepest %d frames; %llu waits ahead, "
                     "%llu for the others; %llu packets turned away; at most %u ms between two looks at the "
                     "network\n",
                     o.session->confirmedFrame(), static_cast<unsigned long long>(st.rewinds), st.deepestRewind,
                     static_cast<unsigned long long>(st.waitsAhead), static_cast<unsigned long long>(st.waitsStalled),
                     static_cast<unsigned long long>(o.link.turnedAway()), o.link.longestAwayMs());
    }
    o.link.close();
    if (o.ended.empty())
        return 0;
    showEnding(o);
    return StartupFailedStatus;
}
