#!/usr/bin/env python3
"""Proves that scripts/install-deps.sh brings everything the suite calls on to a minimal Debian.

The packages that "install-deps.sh run" and "install-deps.sh test" name are installed in a
simulation (apt-get -s, without recommendations) onto an empty package state that holds only what
a minimal Debian has (the packages of priority "required", and apt). Then every command that a
script, test or benchmark of the suite calls, every file the build finds, every library the
programs load and every font face the windows ask for must come from a package of that set:
what run.sh reaches from the "run" set, the rest from the "test" set.

The commands are read from the sources, not kept in a list here: the shell scripts (and the
system scripts they call, such as xvfb-run), the commands of the CMake test registrations, the
absolute program paths in scripts and tests, and the programs the run-time looks up on PATH.

Usage: check_packages.py SOURCE_DIR BUILD_DIR
"""

import glob
import os
import pwd
import re
import shutil
import subprocess
import sys
import tempfile

SHELL_WORDS = set(
    subprocess.run(["bash", "-c", "compgen -b; compgen -k"], capture_output=True, text=True,
                   check=True).stdout.split())
# Words after which the next word is a command again.
COMMAND_STARTERS = {"then", "do", "else", "elif", "if", "while", "until", "!", "{", "time"}
# Commands that start the command that follows their options.
WRAPPERS = {"exec", "command", "env", "timeout", "sudo", "nohup", "xvfb-run", "setpriv",
            "runuser", "nice", "dbus-run-session"}
OPERATORS = ["&&", "||", ";;", ";&", "|&", ">>", ">&", "<<<", "<<", "&>", ";", "|", "&", "(", ")", "<",
             ">"]
REDIRECTIONS = {">", ">>", "<", ">&", "&>", "<<", "<<<"}
NAME = re.compile(r"^[A-Za-z_][\w.+-]*$")
# Where Debian's packages put programs: a program found elsewhere on PATH (/usr/local, a version
# manager) is not what a fresh machine has.
SYSTEM_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"
ABSOLUTE_PROGRAM = re.compile(r"(?<![\w./-])(/(?:usr/)?s?bin/[\w.+-]+)")


def system_program(command):
    """The file a command runs, looked for where packages put programs."""
    if command.startswith("/"):
        return command if os.path.exists(command) else None
    return shutil.which(command, path=SYSTEM_PATH)


def defined_functions(text):
    return set(re.findall(r"^\s*(?:function\s+)?([\w-]+)\s*\(\)", text, re.M))


# A library of shell functions that a script sources from its own folder.
SOURCED = re.compile(r'^\s*(?:source|\.)\s+"?\$\(dirname "\$0"\)/([\w.-]+)"?', re.M)


class Script:
    """The commands one shell script calls: {command: first line that calls it}."""

    def __init__(self, path, text, functions=()):
        """functions: those that the script calls but other scripts define (a library it
        sources, or the script that sources it)."""
        self.path = path
        self.commands = {}
        self.optional = set(re.findall(r"command -v (\w[\w.+-]*)", text))
        self.functions = defined_functions(text) | set(functions)
        self.arrays = {}
        self.mode = self.array = None  # a case statement or an array assignment under way
        for line_number, line in self.logical_lines(text):
            self.line = line_number
            self.scan(self.tokens(line), line_number)
        for program in ABSOLUTE_PROGRAM.findall(text):
            self.commands.setdefault(program, "")

    @staticmethod
    def logical_lines(text):
        """Lines with continuations joined; here-document bodies left out."""
        lines = text.split("\n")
        i = 0
        while i < len(lines):
            number, line = i + 1, lines[i]
            while (line.endswith("\\") or Script.open_quote(line)) and i + 1 < len(lines):
                i += 1
                line = line[:-1] + lines[i] if line.endswith("\\") else line + "\n" + lines[i]
            i += 1
            for dash, word in re.findall(r"<<(-?)\s*['\"]?(\w+)['\"]?", line):
                while i < len(lines) and (lines[i].strip() if dash else lines[i]) != word:
                    i += 1
                i += 1
            yield number, line

    @staticmethod
    def open_quote(line):
        """True when a quoted text goes on past the end of the line."""
        quote, i = None, 0
        while i < len(line):
            c = line[i]
            if quote == "'":
                quote = None if c == "'" else quote
            elif c == "\\":
                i += 1
            elif quote == '"':
                quote = None if c == '"' else quote
            elif c in "'\"":
                quote = c
            elif c == "#" and (i == 0 or line[i - 1] in " \t;"):
                break
            i += 1
        return quote is not None

    def tokens(self, line):
        """Words and operators of a line. A word is ('word', text, literal) where literal is the
        text when it holds no expansion; command substitutions are scanned as they are met."""
        out, i, n = [], 0, len(line)
        while i < n:
            c = line[i]
            if c in " \t":
                i += 1
                continue
            if c == "#":
                break
            op = next((o for o in OPERATORS if line.startswith(o, i)), None)
            if op:
                out.append(("op", op, None))
                i += len(op)
                continue
            text, literal = "", True
            while i < n and line[i] not in " \t" and not any(line.startswith(o, i)
                                                             for o in OPERATORS):
                c = line[i]
                if c == "'":
                    end = line.find("'", i + 1)
                    end = n if end < 0 else end
                    text += line[i + 1:end]
                    i = end + 1
                elif c == '"':
                    i += 1
                    while i < n and line[i] != '"':
                        if line[i] == "\\":
                            text += line[i + 1:i + 2]
                            i += 2
                        elif line.startswith("$(", i):
                            i = self.substitution(line, i + 2)
                            literal = False
                        else:
                            if line[i] in "$`":
                                literal = False
                            text += line[i]
                            i += 1
                    i += 1
                elif line.startswith("$(", i):
                    i = self.substitution(line, i + 2)
                    literal = False
                elif line.startswith("${", i):
                    end = line.find("}", i)
                    end = n if end < 0 else end
                    text += line[i:end + 1]
                    i = end + 1
                    literal = False
                elif c == "\\":
                    text += line[i + 1:i + 2]
                    i += 2
                else:
                    if c in "$`*?":
                        literal = False
                    text += c
                    i += 1
            out.append(("word", text, text if literal else None))
        return out

    def substitution(self, line, start):
        """Scans the command of $( ... ) that begins at start; returns the index after it."""
        depth, i = 1, start
        while i < len(line) and depth:
            if line[i] == "(":
                depth += 1
            elif line[i] == ")":
                depth -= 1
            i += 1
        if not line.startswith("(", start):  # $(( )) is arithmetic
            self.scan_code(line[start:i - 1], self.line)
        return i

    def scan(self, tokens, line_number):
        """Records the commands of one line. A case statement or an array assignment may go on
        over several lines; every line begins a command otherwise."""
        at_command, after_wrapper = True, False
        i = 0
        while i < len(tokens):
            kind, text, literal = tokens[i]
            nxt = tokens[i + 1] if i + 1 < len(tokens) else None
            i += 1
            if self.mode == "array":
                if text == ")":
                    self.mode = None
                elif self.array and kind == "word":
                    self.arrays.setdefault(self.array, literal)
                    self.array = None
                continue
            if self.mode == "case":
                if text == "in":
                    self.mode = "pattern"
                continue
            if self.mode == "pattern":
                if text == ")":
                    self.mode, at_command = None, True
                elif text == "esac":
                    self.mode, at_command = None, False
                continue
            if kind == "op":
                if text in REDIRECTIONS:
                    i += 1  # the redirection's file or handle
                elif text in (";;", ";&"):
                    self.mode = "pattern"
                elif text == "(" and i > 1 and re.fullmatch(r"\w+\+?=", tokens[i - 2][1]):
                    self.mode, self.array = "array", tokens[i - 2][1].rstrip("+=")
                else:
                    at_command, after_wrapper = True, False
                continue
            if not at_command:
                continue
            if re.fullmatch(r"\w+\+?=.*", text):
                continue  # an assignment before the command, or of an array
            array = re.fullmatch(r"\$\{(\w+)\[@\]\}", text)
            if literal is None and array:
                literal = self.arrays.get(array.group(1))
            if literal is None:
                at_command = after_wrapper
                continue
            if literal in COMMAND_STARTERS:
                continue
            if literal == "case":
                self.mode = "case"
            elif literal in ("for", "select"):
                at_command = False  # the words up to the next ";" or line end
            elif after_wrapper and (literal.startswith("-") or not self.resolvable(literal)):
                pass  # an option of the wrapper, or its argument
            elif nxt and nxt[1] == "(" and i + 1 < len(tokens) and tokens[i + 1][1] == ")":
                self.functions.add(literal)
                i += 2
            else:
                self.add(literal, line_number)
                after_wrapper = literal in WRAPPERS
                at_command = after_wrapper
                if literal == "trap" and nxt and nxt[2]:
                    self.scan_code(nxt[2], line_number)
                elif literal in ("bash", "sh") and nxt and nxt[1] == "-c" and i + 1 < len(tokens):
                    if tokens[i + 1][2]:
                        self.scan_code(tokens[i + 1][2], line_number)

    def scan_code(self, code, line_number):
        """Scans a piece of shell code within a line (a trap, a command substitution)."""
        mode, array = self.mode, self.array
        self.mode = self.array = None
        self.scan(self.tokens(code), line_number)
        self.mode, self.array = mode, array

    @staticmethod
    def resolvable(word):
        return bool(system_program(word)) or word in SHELL_WORDS

    def add(self, word, line_number):
        if "/" in word and not word.startswith("/"):
            return  # a program of the suite itself, by a relative path
        if not word.startswith("/") and (not NAME.match(word) or word in SHELL_WORDS
                                         or word in self.functions):
            return
        self.commands.setdefault(word, line_number)


class Packages:
    """Which installed package owns a file, from dpkg's file lists, with the /usr merge and
    symbolic links."""

    def __init__(self):
        self.files = {}
        for listing in glob.glob("/var/lib/dpkg/info/*.list"):
            package = os.path.basename(listing)[:-len(".list")].split(":")[0]
            with open(listing, encoding="utf-8", errors="replace") as f:
                for line in f:
                    self.files.setdefault(line.rstrip("\n"), package)

    @staticmethod
    def variants(path):
        paths = [path]
        for merged, plain in (("/usr/bin/", "/bin/"), ("/usr/sbin/", "/sbin/"),
                              ("/usr/lib/", "/lib/"), ("/usr/lib64/", "/lib64/")):
            if path.startswith(merged):
                paths.append(plain + path[len(merged):])
            elif path.startswith(plain):
                paths.append(merged + path[len(plain):])
        return paths

    def owners(self, path):
        """The packages of the file that path leads to and of each link on the way there: all of
        them must be installed for the path to work. Empty when no package owns any of them."""
        chain = [path]
        while os.path.islink(chain[-1]) and len(chain) < 10:
            chain.append(os.path.join(os.path.dirname(chain[-1]), os.readlink(chain[-1])))
        chain.append(os.path.realpath(path))
        found = []
        for step in chain:
            owner = next((self.files[c] for c in self.variants(os.path.normpath(step))
                          if c in self.files), None)
            if owner and owner not in found:
                found.append(owner)
        return found


class Simulation:
    """What apt would install onto a minimal Debian, without recommendations."""

    def __init__(self, work):
        self.work = work
        status = os.path.join(work, "status")
        open(status, "w").close()
        self.options = ["-o", "Dir::State::status=" + status]
        self.fresh = False
        self.base = self.required()
        if not self.base or not self.installable(["apt"]):
            self.fresh_lists()
            self.base = self.required()

    def apt(self, *args):
        return subprocess.run(["apt-get", "-s", "-q", "--no-install-recommends", *self.options,
                               *args], capture_output=True, text=True)

    def installable(self, packages):
        return self.apt("install", *packages).returncode == 0

    def required(self):
        dump = subprocess.run(["apt-cache", *self.options, "dumpavail"], capture_output=True,
                              text=True).stdout
        return sorted({m.group(1) for m in re.finditer(
            r"^Package: (\S+)\n(?:(?!\n\n).)*?^Priority: required$", dump, re.M | re.S)} |
                      {"apt"})

    def fresh_lists(self):
        """The system's package lists do not know the packages (never updated, or cleaned):
        reads them anew into a folder of this check's own."""
        lists = os.path.join(self.work, "lists")
        os.makedirs(os.path.join(lists, "partial"))
        cache = os.path.join(self.work, "cache")
        os.makedirs(os.path.join(cache, "archives", "partial"))
        self.options += ["-o", "Dir::State::Lists=" + lists, "-o", "Dir::Cache=" + cache,
                         "-o", "Debug::NoLocking=1"]
        self.options += ["-o", "APT::Sandbox::User=" + pwd.getpwuid(os.getuid()).pw_name]
        self.fresh = True
        print("the package lists are not usable; reading them anew")
        subprocess.run(["apt-get", *self.options, "-q", "update"], check=True)

    def closure(self, packages):
        result = self.apt("install", *self.base, *packages)
        if result.returncode != 0 and not self.fresh:  # the lists may be too old
            self.fresh_lists()
            self.base = self.required()
            result = self.apt("install", *self.base, *packages)
        if result.returncode != 0:
            sys.exit("apt cannot install " + " ".join(packages) + ":\n" + result.stdout +
                     result.stderr)
        return set(re.findall(r"^Inst (\S+)", result.stdout, re.M))


def listed(source, purpose):
    return subprocess.run(["bash", os.path.join(source, "scripts/install-deps.sh"), "--list",
                           purpose], capture_output=True, text=True, check=True).stdout.split()


def shebang_script(path):
    try:
        with open(path, "rb") as f:
            first = f.readline(200)
    except OSError:
        return False
    return re.match(rb"#!\s*(/usr)?/bin/(env\s+)?(ba)?sh\b", first) is not None


class Needs:
    """What the suite calls on, each need with where it comes from, split into run and test."""

    def __init__(self, source, build):
        self.source = source
        self.run, self.test = {}, {}  # command or file -> where
        self.scanned = set()
        run_scripts = self.reached_from(os.path.join(source, "scripts/run.sh"))
        all_scripts = [os.path.realpath(p) for p in
                       glob.glob(os.path.join(source, "**/*.sh"), recursive=True) +
                       [os.path.join(source, ".ci/run")] if "/build" not in p[len(source):]]
        # A script and the library it sources call each other's functions.
        self.shared_functions = {}
        for script in all_scripts:
            for name in SOURCED.findall(self.read(script)):
                library = os.path.realpath(os.path.join(os.path.dirname(script), name))
                if os.path.isfile(library):
                    self.shared_functions.setdefault(script, set()).update(
                        defined_functions(self.read(library)))
                    self.shared_functions.setdefault(library, set()).update(
                        defined_functions(self.read(script)))
        for script in all_scripts:
            needs = self.run if script in run_scripts else self.test
            self.scan_script(script, needs)
        for path in self.sources("platform", "tools", "common", "Kantil", "Setup", "Galdur",
                                 "Brevo"):
            for name in re.findall(r'FindExecutable\("([\w.+-]+)"\)', self.read(path)):
                self.run.setdefault(name, self.where(path))
        for path in self.sources("tests", "bench"):
            for program in ABSOLUTE_PROGRAM.findall(self.read(path)):
                self.test.setdefault(program, self.where(path))
        # The tests as CTest runs them; the benchmarks' commands as their CMake files name them.
        for path in glob.glob(os.path.join(build, "**/CTestTestfile.cmake"), recursive=True):
            for command in re.findall(r'^add_test\(\[=\[.*?\]=\] "([^"]+)"', self.read(path),
                                      re.M):
                if not command.startswith((build + "/", source + "/")):
                    self.test.setdefault(command, self.where(path))
        for path in glob.glob(os.path.join(source, "bench/**/CMakeLists.txt"), recursive=True):
            text = re.sub(r"#.*", "", self.read(path))
            for name in re.findall(r"\bCOMMAND\s+([A-Za-z][\w.+-]*)(?=[\s)])", text):
                self.test.setdefault(name, self.where(path))

    @staticmethod
    def read(path):
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def where(self, path, line=None):
        shown = os.path.relpath(path, self.source) if path.startswith(self.source) else path
        return f"{shown}:{line}" if line else shown

    def sources(self, *folders):
        for folder in folders:
            for ext in ("cpp", "h"):
                yield from glob.glob(os.path.join(self.source, folder, "**/*." + ext),
                                     recursive=True)

    def reached_from(self, script):
        """run.sh and the scripts of this repository that it runs, and so on."""
        reached, todo = set(), [os.path.realpath(script)]
        while todo:
            path = todo.pop()
            if path in reached:
                continue
            reached.add(path)
            for name in re.findall(r"[\w./-]*scripts/[\w.-]+\.sh", self.read(path)):
                for base in (self.source, os.path.dirname(path)):
                    candidate = os.path.realpath(os.path.join(base, name.split("/scripts/")[-1]
                                                              if "/scripts/" in name else name))
                    if os.path.isfile(candidate):
                        todo.append(candidate)
        return reached

    def scan_script(self, path, needs):
        if path in self.scanned:
            return
        self.scanned.add(path)
        script = Script(path, self.read(path), self.shared_functions.get(path, ()))
        for command, line in script.commands.items():
            if command in script.optional and path.startswith(self.source):
                continue
            needs.setdefault(command, self.where(path, line))
            found = system_program(command)
            # A system shell script (xvfb-run, for instance) calls commands of its own.
            if found and not found.startswith(self.source) and shebang_script(found):
                self.scan_script(os.path.realpath(found), needs)


def cache_files(build):
    """The files and folders a CMake configuration found on the system: compilers, make, the
    packages' configuration files, headers and libraries."""
    found = []
    used = "".join(Needs.read(p) for pattern in ("link.txt", "flags.make")
                   for p in glob.glob(os.path.join(build, "**", pattern), recursive=True))
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            m = re.match(r"^([\w-]+):(FILEPATH|PATH)=(/.+)$", line.strip())
            if not m or not os.path.exists(m.group(3)) or m.group(3).startswith(build):
                continue
            key, path = m.group(1), m.group(3)
            if not key.startswith("CMAKE_") and not key.endswith("_DIR") and path not in used:
                continue  # an optional find that the build does not use
            if os.path.isdir(path):
                if not key.endswith("_DIR"):
                    continue
                configs = glob.glob(os.path.join(path, "*onfig.cmake"))
                if not configs:
                    continue
                path = configs[0]
            found.append((path, "CMakeCache.txt " + key))
    return found


def libraries(folder):
    """The shared libraries the programs in folder load."""
    found = []
    for program in sorted(glob.glob(os.path.join(folder, "*"))):
        with open(program, "rb") as f:
            if f.read(4) != b"\x7fELF":
                continue
        ldd = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
        for library in re.findall(r"=> (/\S+)", ldd):
            found.append((library, os.path.basename(program) + " loads"))
    return found


def font_files(source):
    """The font faces the windows ask for, as fontconfig finds them."""
    found = []
    text = Needs.read(os.path.join(source, "platform/classlib/Controls.cpp"))
    for family in sorted(set(re.findall(r'setFamily\(QStringLiteral\("([^"]+)"\)\)', text))):
        match = subprocess.run(["fc-match", "-f", "%{family}\n%{file}", family],
                               capture_output=True, text=True).stdout.split("\n")
        if len(match) < 2 or family not in match[0].split(","):
            found.append((None, f"the font face '{family}' (fontconfig offers {match[0]!r})"))
        else:
            found.append((match[1], f"the font face '{family}'"))
    # xterm, the sessions' terminal, opens the X server's font "fixed" unless told otherwise.
    fixed = None
    for folder in glob.glob("/usr/share/fonts/X11/*/"):
        try:
            alias = re.search(r"^fixed\s+(\S+)", Needs.read(folder + "fonts.alias"), re.M)
            fonts = Needs.read(folder + "fonts.dir")
        except OSError:
            continue
        font = alias and re.search(r"^(\S+)\s+" + re.escape(alias.group(1)) + "$", fonts,
                                   re.M | re.I)
        if font:
            fixed = folder + font.group(1)
    found.append((fixed, "xterm's font 'fixed'"))
    return found


def main():
    source, build = (os.path.realpath(a) for a in sys.argv[1:3])
    problems = []
    owners = Packages()
    with tempfile.TemporaryDirectory() as work:
        # The configurations that run.sh and test.sh make, the benchmarks added to the second;
        # they run while apt works.
        release, everything_on = os.path.join(work, "release"), os.path.join(work, "all")
        log = open(os.path.join(work, "cmake.log"), "w+")
        configures = [subprocess.Popen(["cmake", "-S", source, "-B", folder, *options],
                                       stdout=log, stderr=log)
                      for folder, options in (
                          (release, ["-DCMAKE_BUILD_TYPE=Release", "-DVNDL_TESTS=OFF"]),
                          (everything_on, ["-DCMAKE_BUILD_TYPE=Debug", "-DVNDL_TESTS=ON",
                                           "-DVNDL_SANITIZE=ON", "-DVNDL_BENCH=ON"]))]
        apt = Simulation(work)
        run = apt.closure(listed(source, "run"))
        everything = apt.closure(listed(source, "test"))
        for configure in configures:
            if configure.wait() != 0:
                log.seek(0)
                sys.exit("cmake failed:\n" + log.read())
        needs = Needs(source, everything_on)
        checks = []  # (path or None, what needs it, the package set it must come from, its name)
        for set_name, packages, commands in (("run", run, needs.run),
                                             ("test", everything, needs.test)):
            for command, where in sorted(commands.items()):
                path = system_program(command)
                if not path or not os.path.exists(path):
                    path = None
                checks.append((path, f"the command {command} ({where})", packages, set_name))
        checks += [(p, w, run, "run") for p, w in cache_files(release)]
        checks += [(p, w, everything, "test") for p, w in cache_files(everything_on)]
        checks += [(p, w, run, "run") for p, w in libraries(os.path.join(build, "bin"))]
        checks += [(p, w, run, "run") for p, w in font_files(source)]
    for path, what, packages, set_name in checks:
        if path is None:
            problems.append(f"{what}: not found on this machine")
            continue
        found = owners.owners(path)
        if not found:
            problems.append(f"{what}: {path} belongs to no Debian package")
        for package in found:
            if package not in packages:
                problems.append(f"{what}: {path} needs the package {package}, which "
                                f"'install-deps.sh {set_name}' does not bring")
    print(f"checked {len(checks)} commands, files, libraries and fonts against "
          f"{len(run)} packages for running and {len(everything)} for testing")
    if problems:
        print("\n".join(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
