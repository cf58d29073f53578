// A scripted USI engine for the client's tests. The first argument picks the script:
//   normal      answers every search (waits for "stop" on a "go movetime" of 1000 or more)
//   flood       prints 20000 info lines before its bestmove
//   garbage     mixes unreadable lines into its answer
//   illegal     answers with a move the position does not allow (the other side's king)
//   hang        stops reading at "go": answers neither the search, "stop" nor "quit"
//   crash       prints one info line, then aborts mid-search
//   slowready N waits N ms before "readyok"
//   nousi       never answers "usi"
//   exit        exits at once
//   slow N      like normal, but every search takes N ms unless stopped first
//   spin        busy from "go" on, reading nothing and ignoring SIGTERM (only a kill ends it)
//   badbest     answers "bestmove" with no move
//   badinfo     prints an info line whose score does not read, then (late) its bestmove
//   longline N  prints a line of N bytes (1.5 MB by default), then a normal answer
//   stderr      prints three lines on stderr and exits (an engine that cannot run)
// Flags, anywhere among the arguments:
//   --options=A,B  declares these spin options (default: MultiPV); "none" declares none
//   --refuse       answers an undeclared option or unknown command with an error line
//   --strict       aborts on an undeclared option, an unknown command or a "go" other than
//                  USI's clocks (movetime, nodes), with the reason on stderr
// With FAKE_USI_LOG set, every line received is appended to that file, and "<eof>" when
// standard input closes.
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <sstream>
#include <vector>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::string buffer;
FILE* logFile = nullptr;

void out(const std::string& s) {
    std::fputs((s + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// The next line, waiting at most timeoutMs (negative: forever). False on end of input
// or time out (then `eof` says which).
bool readLine(std::string& line, int timeoutMs, bool& eof) {
    eof = false;
    for (;;) {
        const size_t nl = buffer.find('\n');
        if (nl != std::string::npos) {
            line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            if (logFile) std::fprintf(logFile, "%s\n", line.c_str()), std::fflush(logFile);
            return true;
        }
        pollfd p{0, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) == 0) return false;
        char chunk[4096];
        const ssize_t n = read(0, chunk, sizeof chunk);
        if (n <= 0) {
            eof = true;
            if (logFile) std::fprintf(logFile, "<eof>\n"), std::fflush(logFile);
            return false;
        }
        buffer.append(chunk, size_t(n));
    }
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> plain;
    std::vector<std::string> declared{"MultiPV"};
    bool refuse = false, strict = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--options=", 0) == 0) {
            declared.clear();
            std::stringstream list(a.substr(10));
            for (std::string n; std::getline(list, n, ',');)
                if (!n.empty() && n != "none") declared.push_back(n);
        } else if (a == "--refuse") refuse = true;
        else if (a == "--strict") strict = true;
        else plain.push_back(a);
    }
    const std::string mode = !plain.empty() ? plain[0] : "normal";
    const int param = plain.size() > 1 ? std::atoi(plain[1].c_str()) : 0;
    if (const char* path = std::getenv("FAKE_USI_LOG")) logFile = std::fopen(path, "a");
    if (mode == "exit") return 0;
    if (mode == "stderr") {
        std::fputs("loading eval.bin\nerror: eval.bin not found\nterminate called\n", stderr);
        return 1;
    }
    const std::set<std::string> commands{"usi", "isready", "setoption", "position", "go", "stop",
                                         "quit", "usinewgame", "gameover", "ponderhit"};
    // An engine that does not take what it was sent: an error line, or death.
    const auto refused = [&](const std::string& what) {
        if (strict) {
            std::fprintf(stderr, "unknown option in %s\n", what.c_str());
            std::fflush(stderr);
            std::abort();
        }
        if (refuse) out("Unknown command: " + what);
    };

    bool whiteToMove = false;
    int multiPv = 1;
    std::string line, again;  // again: a line read while waiting for "stop"
    bool eof = false;
    while (!again.empty() ? (line = again, again.clear(), true) : readLine(line, -1, eof)) {
        if (line == "usi") {
            if (mode == "nousi") continue;
            out("id name FakeUSI 1.0");
            out("id author razo tests");
            for (const std::string& n : declared)
                out("option name " + n + " type spin default 1 min 1 max " + (n == "MultiPV" ? "10" : "1024"));
            out("usiok");
        } else if (line == "isready") {
            if (mode == "slowready") sleepMs(param);
            out("readyok");
        } else if (line.rfind("setoption name ", 0) == 0) {
            const size_t v = line.find(" value ");
            const std::string name = line.substr(15, v == std::string::npos ? std::string::npos : v - 15);
            bool known = false;
            for (const std::string& n : declared) known = known || n == name;
            if (!known) refused(line);
            else if (name == "MultiPV") multiPv = std::atoi(line.c_str() + v + 7);
        } else if (line.rfind("position ", 0) == 0) {
            whiteToMove = line.find(" w ") != std::string::npos;
        } else if (line.rfind("go", 0) == 0) {
            if (strict && (line.find("movetime") != std::string::npos || line.find("nodes") != std::string::npos))
                refused(line);
            if (mode == "hang")
                for (;;) sleepMs(1000);
            if (mode == "spin") {
                std::signal(SIGTERM, SIG_IGN);
                for (;;) asm volatile("" ::: "memory");  // busy, never optimised away
            }
            if (mode == "longline") {
                // In one go with the answer behind it: razo reads it while the rest waits
                // in the pipe.
                std::fputs((std::string(param > 0 ? size_t(param) : 1500000, 'x') + "\n").c_str(), stdout);
            }
            if (mode == "badinfo") out("info depth 3 score cp x pv 7g7f");
            // Three lines from the side to move; a first move, then a reply.
            const char* black[] = {"7g7f 3c3d", "2g2f 8c8d", "5g5f 5c5d"};
            const char* white[] = {"3c3d 2g2f", "8c8d 2g2f", "5c5d 5g5f"};
            const char** pv = whiteToMove ? white : black;
            if (mode == "crash") {
                out("info depth 1 score cp 10 pv " + std::string(pv[0]));
                std::abort();
            }
            if (mode == "flood") {
                for (int i = 1; i <= 20000; ++i)
                    out("info depth " + std::to_string(i) + " nodes " + std::to_string(i * 10) +
                        " score cp " + std::to_string(i % 500) + " pv " + pv[0]);
            }
            if (mode == "garbage") {
                for (const char* g :
                     {"", "info", "info depth x", "info nodes many", "\x01\xff\xfe",
                      "bestmovex 1a1a", "info multipv 999999999 score cp 5 pv 7g7f", "usiok",
                      "readyok", "info string score cp x", "Unknown command: stray",
                      "info multipv 1 depth 3 score cp 55 pv 7g7f zz9z 3c3d"})
                    out(g);
                out(std::string(200000, 'x'));
            } else if (mode != "flood") {
                for (int k = 1; k <= multiPv && k <= 3; ++k)
                    out("info depth 5 seldepth 7 multipv " + std::to_string(k) + " score cp " +
                        std::to_string(100 - 10 * k) + " nodes 1000 nps 100000 time 10 pv " + pv[k - 1]);
            }
            // A time of a second or more waits for "stop", as an analysis would.
            int waitMs = mode == "slow" ? param : 0;
            for (const char* word : {"movetime ", "byoyomi "}) {
                const size_t at = line.find(word);
                if (at != std::string::npos && std::atoi(line.c_str() + at + std::strlen(word)) >= 1000)
                    waitMs = std::atoi(line.c_str() + at + std::strlen(word));
            }
            if (mode == "badinfo") waitMs = std::max(waitMs, 3000);
            if (waitMs > 0) {
                std::string next;
                if (readLine(next, waitMs, eof) && next != "stop") again = next;
                if (eof) return 0;
            }
            if (mode == "illegal") out(whiteToMove ? "bestmove 5i5h" : "bestmove 5a5b");  // the other king
            else if (mode == "badbest") out("bestmove");
            else out(std::string("bestmove ") + std::string(pv[0]).substr(0, 4));
        } else if (line == "quit") {
            return 0;
        } else if (!commands.count(line.substr(0, line.find(' ')))) {
            refused(line);
        }
    }
    return 0;
}
