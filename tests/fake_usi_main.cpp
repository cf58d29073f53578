// A scripted USI engine for the client's tests. The first argument picks the script:
//   normal      answers every search (waits for "stop" on a "go movetime" of 1000 or more)
//   flood       prints 20000 info lines before its bestmove
//   garbage     mixes unreadable lines into its answer
//   illegal     answers with a move the position does not allow
//   hang        stops reading at "go": answers neither the search, "stop" nor "quit"
//   crash       prints one info line, then aborts mid-search
//   slowready N waits N ms before "readyok"
//   nousi       never answers "usi"
//   exit        exits at once
//   slow N      like normal, but every search takes N ms unless stopped first
// With FAKE_USI_LOG set, every line received is appended to that file, and "<eof>" when
// standard input closes.
#include <poll.h>
#include <unistd.h>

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
    const std::string mode = argc > 1 ? argv[1] : "normal";
    const int param = argc > 2 ? std::atoi(argv[2]) : 0;
    if (const char* path = std::getenv("FAKE_USI_LOG")) logFile = std::fopen(path, "a");
    if (mode == "exit") return 0;

    bool whiteToMove = false;
    int multiPv = 1;
    std::string line, again;  // again: a line read while waiting for "stop"
    bool eof = false;
    while (!again.empty() ? (line = again, again.clear(), true) : readLine(line, -1, eof)) {
        if (line == "usi") {
            if (mode == "nousi") continue;
            out("id name FakeUSI 1.0");
            out("id author razo tests");
            out("option name MultiPV type spin default 1 min 1 max 10");
            out("usiok");
        } else if (line == "isready") {
            if (mode == "slowready") sleepMs(param);
            out("readyok");
        } else if (line.rfind("setoption name MultiPV value ", 0) == 0) {
            multiPv = std::atoi(line.c_str() + 29);
        } else if (line.rfind("position ", 0) == 0) {
            whiteToMove = line.find(" w ") != std::string::npos;
        } else if (line.rfind("go", 0) == 0) {
            if (mode == "hang")
                for (;;) sleepMs(1000);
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
                     {"", "info", "info depth x score cp", "info score mate", "\x01\xff\xfe",
                      "bestmovex 1a1a", "bestmove", "info multipv 999999999 score cp 5 pv 7g7f", "usiok",
                      "readyok", "info score cp 99999999999999999999 pv 7g7f",
                      "info multipv 1 depth 3 score cp 55 pv 7g7f zz9z 3c3d"})
                    out(g);
                out(std::string(200000, 'x'));
            } else if (mode != "flood") {
                for (int k = 1; k <= multiPv && k <= 3; ++k)
                    out("info depth 5 seldepth 7 multipv " + std::to_string(k) + " score cp " +
                        std::to_string(100 - 10 * k) + " nodes 1000 nps 100000 time 10 pv " + pv[k - 1]);
            }
            const size_t mt = line.find("movetime ");
            int waitMs = mode == "slow" ? param : 0;
            if (mt != std::string::npos && std::atoi(line.c_str() + mt + 9) >= 1000)
                waitMs = std::atoi(line.c_str() + mt + 9);
            if (waitMs > 0) {
                std::string next;
                if (readLine(next, waitMs, eof) && next != "stop") again = next;
                if (eof) return 0;
            }
            if (mode == "illegal") out("bestmove 5a5b");
            else out(std::string("bestmove ") + std::string(pv[0]).substr(0, 4));
        } else if (line == "quit") {
            return 0;
        }
    }
    return 0;
}
