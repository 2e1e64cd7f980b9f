/*
 * Plays beeps through aplay on a detached player thread. Beep tells the observer first. Then it
 * queues the tone in the shared TonePlayer, but only when the first call found a sound device and
 * aplay. It starts the thread if none is running. The thread drains the queue, spawning aplay for
 * each tone and feeding it a square-wave WAV on its standard input through a socket.
 */
#include "Beep.h"

#include "ChildProcess.h"
#include "ToneWave.h"

#include <deque>
#include <fcntl.h>
#include <glob.h>
#include <mutex>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

BeepObserver& observer() {
    static BeepObserver installed;
    return installed;
}

// Tones wait here for the player thread, which plays them one after the other, so that a beep
// never holds up the window thread and two beeps in a row do not fight for the device.
struct TonePlayer {
    std::mutex lock;
    std::deque<std::pair<unsigned, unsigned>> tones;
    bool playing = false;
};

// Never destroyed: the player thread may still be playing while the program ends.
TonePlayer& player() {
    static TonePlayer* instance = new TonePlayer;
    return *instance;
}

bool hasSoundDevice() {
    glob_t found{};
    // A glob that matches no playback device node under /dev/snd counts as no device.
    const bool any = ::glob("/dev/snd/pcmC*D*p", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    ::globfree(&found);
    return any;
}

void play(const std::string& aplay, unsigned hertz, unsigned milliseconds) {
    int channel[2];
    // SOCK_CLOEXEC keeps both ends out of other children; aplay gets its end only through the dup2
    // to descriptor 0, which is not close-on-exec.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, channel[1], 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(aplay.c_str()), const_cast<char*>("-q"),
                    const_cast<char*>("-t"),          const_cast<char*>("wav"),
                    const_cast<char*>("-"),           nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, aplay.c_str(), &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(channel[1]);
    if (rc == 0) {
        const std::string wav = SquareWaveWav(hertz, milliseconds);
        std::size_t sent = 0;
        while (sent < wav.size()) {
            const ssize_t n =
                ::send(channel[0], wav.data() + sent, wav.size() - sent, MSG_NOSIGNAL);
            // Thanks to MSG_NOSIGNAL a reader that quit shows up here as an error rather than
            // SIGPIPE; the rest of the tone is dropped.
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
    }
    ::close(channel[0]);
    // Waiting for aplay keeps queued tones from overlapping and reaps the child.
    if (rc == 0) ::waitpid(pid, nullptr, 0);
}

void playQueued(std::string aplay) {
    TonePlayer& p = player();
    for (;;) {
        std::pair<unsigned, unsigned> tone;
        {
            std::lock_guard guard(p.lock);
            if (p.tones.empty()) {
                // playing is cleared under the lock Beep takes, so a tone queued after this starts
                // a new thread instead of waiting unplayed.
                p.playing = false;
                return;
            }
            tone = p.tones.front();
            p.tones.pop_front();
        }
        play(aplay, tone.first, tone.second);
    }
}

} // namespace

void SetBeepObserver(BeepObserver newObserver) {
    observer() = std::move(newObserver);
}

void Beep(unsigned hertz, unsigned milliseconds) {
    if (observer()) observer()(hertz, milliseconds);
    // Looked up on the first beep only, so an empty result keeps every later beep silent.
    static const std::string aplay = hasSoundDevice() ? FindExecutable("aplay") : std::string();
    if (aplay.empty() || milliseconds == 0) return;
    TonePlayer& p = player();
    std::lock_guard guard(p.lock);
    p.tones.emplace_back(hertz, milliseconds);
    if (!p.playing) {
        p.playing = true;
        std::thread(playQueued, aplay).detach();
    }
}
