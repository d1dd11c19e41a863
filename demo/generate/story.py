"""The story's scripts: demo/story/NAME.txt (UTF-8, written for people) becomes SCP/NAME.scp (Shift-JIS,
CR LF), after a check of what the message window can show."""
import os

MAX_LINES = 3       # lines of a page
MAX_CHARS = 30      # characters of a line
MAX_NAME_CHARS = 7  # characters of a name plate
MAX_NAME_BYTES = 17


def check(name, lines):
    """Problems that would show as overflow marks or lost text, one message each."""
    problems = []
    block = None
    in_speakers = False
    for number, line in enumerate(lines, 1):
        where = "%s:%d" % (name, number)
        if line.startswith("//"):
            continue
        if " " in line and (block is not None):
            problems.append("%s: a text line holds a space, which cuts it" % where)
        if line == "@def_text":
            in_speakers = True
        elif in_speakers and line not in ("{", "}"):
            fields = line.split(" ")
            speaker = fields[1] if len(fields) == 4 else ""
            if len(fields) != 4 or len(speaker) > MAX_NAME_CHARS or len(speaker.encode("cp932")) > MAX_NAME_BYTES:
                problems.append("%s: a speaker is a number, a name of at most %d characters, a colour and on/off" %
                                (where, MAX_NAME_CHARS))
        elif in_speakers and line == "}":
            in_speakers = False
        elif line.startswith("@text,"):
            block = []
        elif block is not None and line == "{":
            continue
        elif block is not None and line in ("}", "},nowait"):
            if len(block) > MAX_LINES:
                problems.append("%s: a page of more than %d lines" % (where, MAX_LINES))
            block = None
        elif block is not None:
            block.append(line)
            if len(line) > MAX_CHARS:
                problems.append("%s: a line of more than %d characters" % (where, MAX_CHARS))
            if any(len(ch.encode("cp932")) != 2 for ch in line):
                problems.append("%s: a line with a one-byte character, which the window does not show" % where)
    return problems


def convert(source, target):
    with open(source, encoding="utf-8") as f:
        lines = f.read().splitlines()
    name = os.path.basename(source)
    problems = check(name, lines)
    if problems:
        raise SystemExit("\n".join(problems))
    with open(target, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


def write_all(story_dir, system_dir):
    scripts = os.path.join(system_dir, "SCP")
    os.makedirs(scripts, exist_ok=True)
    for entry in sorted(os.listdir(story_dir)):
        if entry.endswith(".txt"):
            convert(os.path.join(story_dir, entry), os.path.join(scripts, entry[:-4] + ".scp"))
