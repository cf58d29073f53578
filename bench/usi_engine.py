# A USI engine process for the peer scripts: started, handshaken up to "readyok", with
# lines sent and read until a given word.
import shutil, subprocess


class Engine:
    def __init__(self, path, options):
        if not shutil.which(path):
            raise FileNotFoundError(path)
        self.p = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("usi")
        self.wait_for("usiok")
        for o in options:
            self.send("setoption name " + o)
        self.send("isready")
        self.wait_for("readyok")

    @property
    def pid(self):
        return self.p.pid

    def send(self, s):
        self.p.stdin.write(s + "\n")
        self.p.stdin.flush()

    def readline(self):
        line = self.p.stdout.readline()
        if not line:
            raise SystemExit("peer: the engine stopped")
        return line

    def wait_for(self, word):
        while True:
            line = self.readline()
            if line.startswith(word):
                return line
