#!/usr/bin/env python3
# The statements a server's log shows (log_statement = 'all', log_line_prefix
# '%m [%p] %d '), as one line each: the database, the text, its parameters.
# Each connection's statements stay in the order it sent them; connections
# follow each other in the order they were opened (log_connections) or else
# first spoke, grouped by database, so
# that two connections working side by side compare the same however their
# statements interleaved. How a statement travelled (a simple query, a
# prepared statement and its name, the unnamed statement) is left out.
#
#   statement_log.py REGEX < server.log          every statement not matching REGEX
#   statement_log.py --only REGEX < server.log   only those matching it
import re
import sys

ENTRY = re.compile(r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d+ \S+ \[(\d+)\] (\S*) (\w+):  (.*)$")
STATEMENT = re.compile(r"^(?:statement|execute [^:]+): (.*)$", re.S)


def entries(lines):
    current = None
    for line in lines:
        line = line.rstrip("\n")
        match = ENTRY.match(line)
        if match:
            if current:
                yield current
            current = list(match.groups())
        elif current:
            current[3] += "\n" + line
    if current:
        yield current


def main():
    only = sys.argv[1] == "--only"
    pattern = re.compile(sys.argv[-1])
    by_connection = {}
    database_of = {}
    last = None
    for pid, database, level, text in entries(sys.stdin):
        if level == "LOG" and text.startswith("connection authorized: "):
            # Sessions whose settings came with the connection request say
            # nothing before their first statement: they count from here.
            by_connection.setdefault(pid, [])
            database_of.setdefault(pid, database)
        if level == "LOG":
            match = STATEMENT.match(text)
            last = None
            if match:
                sql = match.group(1)
                if bool(pattern.search(sql)) == only:
                    last = [database, sql, ""]
                    by_connection.setdefault(pid, []).append(last)
                    database_of.setdefault(pid, database)
        elif level == "DETAIL" and last is not None and text.startswith("parameters: "):
            last[2] = text
    ordered = sorted(by_connection, key=lambda pid: database_of[pid])
    for statements in (by_connection[pid] for pid in ordered):
        for database, sql, parameters in statements:
            print("%s\t%s\t%s" % (database, sql.replace("\n", "\\n"), parameters.replace("\n", "\\n")))


if __name__ == "__main__":
    main()
