#!/usr/bin/env python3
"""Writes the game's manual page from the program's own --help and --version text.

The build runs it once the program is linked, so the page lists exactly the options the program
takes. The template holds the parts no --help text says (how to play, the files, the
environment) and these placeholders, filled here:

    @VERSION@      the --version line
    @DATE@         the date given with --date
    @SYNOPSIS@     the usage line
    @DESCRIPTION@  the program's description (the first lines of --help), and its footer if any
    @OPTIONS@      every option, with its value and description, group by group

    tools/write_manpage.py --program build/release/app/ringtoss \\
        --template packaging/ringtoss.6.in --date 2026-12-25 --out ringtoss.6.gz

The help layout read here is the command-line library's: a description, "Usage: ...", then
groups ("Options:") of entries whose name is indented by two blanks and whose description
starts in column 30, or on the next line when the name is too long; descriptions go on in
lines indented to that column. The output is gzip-compressed with no name and no time stamp
in its header, so the same help text gives the same bytes.
"""

import argparse
import gzip
import re
import subprocess
import sys

DESCRIPTION_COLUMN = 30
CONTINUATION = " " * DESCRIPTION_COLUMN


def roff_text(text):
    """Escapes plain text for roff: backslashes, the dashes of options and negative numbers
    (minus signs, not hyphens, and never broken across lines) and a leading control dot."""
    text = text.replace("\\", "\\e")
    text = re.sub(r"(?<![\w-])--?\w[\w-]*",
                  lambda m: "\\%" + m.group().replace("-", "\\-"), text)
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


class Option:
    def __init__(self, name):
        self.name = name
        self.description = []


class Help:
    """--help text taken apart: description, usage, groups of options and a footer."""

    def __init__(self, text):
        self.description, self.usage, self.groups, self.footer = [], "", [], []
        lines = text.splitlines()
        for index, line in enumerate(lines):
            following = lines[index + 1] if index + 1 < len(lines) else ""
            self.take(line, following)

    def take(self, line, following):
        if not line.strip():
            return
        if line.startswith("Usage:"):
            self.usage = line[len("Usage:"):].strip()
        elif not self.usage:
            self.description.append(line.strip())
        elif not line.startswith(" ") and line.endswith(":"):
            self.groups.append((line[:-1], []))
        elif line.startswith(CONTINUATION) and self.groups and self.groups[-1][1]:
            self.groups[-1][1][-1].description.append(line.strip())
        elif line.startswith("  -") and self.groups:
            self.groups[-1][1].append(self.entry(line, following))
        else:
            self.footer.append(line.strip())

    @staticmethod
    def entry(line, following):
        """One option line. A name shorter than the column is padded to it, so the column's
        last character is a blank and the description follows in the same line; a longer name
        fills the line and its description starts on the next one."""
        head, tail = line[:DESCRIPTION_COLUMN], line[DESCRIPTION_COLUMN:]
        padded = head.endswith(" ") and tail and not tail.startswith(" ")
        if padded and (head.endswith("  ") or not following.startswith(CONTINUATION)):
            option = Option(head.strip())
            option.description.append(tail.strip())
        else:
            option = Option(line.strip())
        return option


def option_roff(option):
    """`--levels TEXT Needs: --autoplay` becomes a bold name, an italic value and a note."""
    words = option.name.split(" ")
    flags = ", ".join(f"\\fB{roff_text(flag)}\\fR" for flag in words[0].split(","))
    rest = words[1:]
    value = ""
    if rest and re.fullmatch(r"[A-Z][A-Z0-9_:.]*", rest[0]):
        value = f" \\fI{roff_text(rest.pop(0))}\\fR"
    description = " ".join(option.description)
    if rest:
        description = ". ".join(part for part in (description, " ".join(rest)) if part)
    return f".TP\n{flags}{value}\n{roff_text(description)}"


def options_roff(groups):
    parts = []
    for index, (group, options) in enumerate(groups):
        if index > 0:
            parts.append(f".SS {roff_text(group)}")
        parts.extend(option_roff(option) for option in options)
    return "\n".join(parts)


def synopsis_roff(usage):
    program, _, arguments = usage.partition(" ")
    return f".B {roff_text(program)}\n{roff_text(arguments)}".rstrip()


def paragraphs_roff(lines):
    return "\n.PP\n".join(roff_text(line) for line in lines)


def program_output(program, flag):
    result = subprocess.run([program, flag], capture_output=True, text=True, check=False)
    if result.returncode != 0 or not result.stdout.strip():
        sys.exit(f"write_manpage: '{program} {flag}' failed ({result.returncode}): "
                 f"{result.stderr.strip()}")
    return result.stdout


def manpage(template, help_text, version, date):
    parsed = Help(help_text)
    if not parsed.usage or not parsed.groups:
        sys.exit("write_manpage: the --help text has no usage line or no options")
    fields = {
        "@VERSION@": roff_text(version.strip()),
        "@DATE@": date,
        "@SYNOPSIS@": synopsis_roff(parsed.usage),
        "@DESCRIPTION@": paragraphs_roff(parsed.description + parsed.footer),
        "@OPTIONS@": options_roff(parsed.groups),
    }
    for placeholder, value in fields.items():
        template = template.replace(placeholder, value)
    return template


def main():
    parser = argparse.ArgumentParser(description="Writes the manual page from --help.")
    parser.add_argument("--program", required=True)
    parser.add_argument("--template", required=True)
    parser.add_argument("--date", required=True, help="YYYY-MM-DD")
    parser.add_argument("--out", required=True, help="the compressed page, NAME.6.gz")
    args = parser.parse_args()
    with open(args.template, encoding="utf-8") as f:
        template = f.read()
    page = manpage(template, program_output(args.program, "--help"),
                   program_output(args.program, "--version"), args.date)
    with open(args.out, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as f:
            f.write(page.encode("utf-8"))


if __name__ == "__main__":
    main()
