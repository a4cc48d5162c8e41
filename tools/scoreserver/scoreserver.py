#!/usr/bin/env python3
"""The friends tournament's score server.

Speaks the game's protocol: one URL per request, each a multipart form POST,
each answered with JSON.

  POST /UpdateScore      user_id, score            -> {"rs": 1}
  POST /GetUsersScore    user_id (ids joined by ","), tournament_shift
                         -> [{"user_id": ..., "score": ...}, ...]
  POST /GetTournamentId  (no field)                -> {"tournament_id": n, "seconds_to_finish": s}
  GET  /avatars/NAME.png the friends' pictures from --avatars

A refused request answers {"errorCode": n}. Time is cut into periods of
--period seconds from --start (Unix seconds); the tournament id is the
period's number, UpdateScore keeps each player's best score of the current
period, and GetUsersScore answers for the period current - shift. Scores live
in SQLite (--db). --clock-file names a file holding the Unix time the server
takes as now, so that a test can end a period without waiting.
"""
import argparse
import email.parser
import email.policy
import json
import os
import re
import sqlite3
import sys
import threading
import time
import xml.etree.ElementTree as ElementTree
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MAX_BODY = 16 * 1024
MAX_IDS = 200
MAX_SCORE = 1_000_000_000
MAX_SHIFT = 1000
ID_PATTERN = re.compile(r'^[A-Za-z0-9_.-]{1,64}$')
AVATAR_PATTERN = re.compile(r'^[A-Za-z0-9_-]{1,64}\.png$')

# Refusals, one code each.
ERR_BAD_REQUEST = 1
ERR_TOO_LARGE = 2
ERR_BAD_ID = 3
ERR_BAD_SCORE = 4
ERR_BAD_SHIFT = 5
ERR_UNKNOWN = 6


class Refused(Exception):
    def __init__(self, code, status=400):
        super().__init__(code)
        self.code = code
        self.status = status


class Store:
    """The scores, one best score per player and period."""

    def __init__(self, path):
        self.lock = threading.Lock()
        self.db = sqlite3.connect(path, check_same_thread=False)
        self.db.execute('CREATE TABLE IF NOT EXISTS scores (period INTEGER NOT NULL, user_id TEXT NOT NULL, '
                        'score INTEGER NOT NULL, PRIMARY KEY (period, user_id))')
        self.db.commit()

    def keep_best(self, period, user_id, score):
        with self.lock:
            self.db.execute('INSERT INTO scores (period, user_id, score) VALUES (?, ?, ?) '
                            'ON CONFLICT (period, user_id) DO UPDATE SET score = MAX(score, excluded.score)',
                            (period, user_id, score))
            self.db.commit()

    def scores(self, period, ids):
        marks = ','.join('?' * len(ids))
        with self.lock:
            rows = self.db.execute(f'SELECT user_id, score FROM scores WHERE period = ? AND user_id IN ({marks}) '
                                   'ORDER BY user_id', (period, *ids)).fetchall()
        return [{'user_id': user_id, 'score': score} for user_id, score in rows]


class Clock:
    """Unix seconds: the system's, or the number in a file a test writes."""

    def __init__(self, path=None):
        self.path = path

    def now(self):
        if self.path:
            with open(self.path, encoding='ascii') as handle:
                return float(handle.read().strip())
        return time.time()


class Periods:
    def __init__(self, clock, start, length):
        self.clock, self.start, self.length = clock, start, length

    def current(self):
        """(period number, seconds to its end)."""
        elapsed = self.clock.now() - self.start
        number = int(elapsed // self.length)
        return number, self.start + (number + 1) * self.length - self.clock.now()


def parse_form(content_type, body):
    """The fields of a multipart/form-data body, as a dict of texts."""
    if not content_type.lower().startswith('multipart/form-data'):
        raise Refused(ERR_BAD_REQUEST)
    head = f'Content-Type: {content_type}\r\nMIME-Version: 1.0\r\n\r\n'.encode('latin-1')
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(head + body)
    if not message.is_multipart():
        raise Refused(ERR_BAD_REQUEST)
    fields = {}
    for part in message.iter_parts():
        name = part.get_param('name', header='content-disposition')
        if not name or name in fields:
            raise Refused(ERR_BAD_REQUEST)
        payload = part.get_payload(decode=True) or b''
        try:
            fields[name] = payload.decode('utf-8')
        except UnicodeDecodeError:
            raise Refused(ERR_BAD_REQUEST) from None
    return fields


def read_id(text):
    if not ID_PATTERN.match(text):
        raise Refused(ERR_BAD_ID)
    return text


def read_int(text, low, high, code):
    if not re.fullmatch(r'-?[0-9]{1,10}', text or ''):
        raise Refused(code)
    value = int(text)
    if not low <= value <= high:
        raise Refused(code)
    return value


class Handler(BaseHTTPRequestHandler):
    server_version = 'QuillMarchScore/1'
    protocol_version = 'HTTP/1.1'

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            super().log_message(fmt, *args)

    def answer(self, status, payload, content_type='application/json'):
        body = payload if isinstance(payload, bytes) else json.dumps(payload).encode('utf-8')
        self.send_response(status)
        self.send_header('Content-Type', content_type)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        name = self.path[len('/avatars/'):] if self.path.startswith('/avatars/') else None
        folder = self.server.avatars
        if name is None or not folder or not AVATAR_PATTERN.match(name):
            self.answer(404, {'errorCode': ERR_UNKNOWN})
            return
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            self.answer(404, {'errorCode': ERR_UNKNOWN})
            return
        with open(path, 'rb') as handle:
            self.answer(200, handle.read(), 'image/png')

    def do_POST(self):
        try:
            # No length and no other framing: an empty body.
            length = self.headers.get('Content-Length', '0' if 'Transfer-Encoding' not in self.headers else None)
            if length is None or not length.isdigit():
                self.close_connection = True
                raise Refused(ERR_BAD_REQUEST, 411)
            if int(length) > MAX_BODY:
                self.close_connection = True
                raise Refused(ERR_TOO_LARGE, 413)
            body = self.rfile.read(int(length))
            route = {'/UpdateScore': self.update_score, '/GetUsersScore': self.users_score,
                     '/GetTournamentId': self.tournament_id}.get(self.path)
            if route is None:
                raise Refused(ERR_UNKNOWN, 404)
            # The tournament's id takes no field: its body is not read.
            needs_fields = route != self.tournament_id and body
            fields = parse_form(self.headers.get('Content-Type', ''), body) if needs_fields else {}
            self.answer(200, route(fields))
        except Refused as refusal:
            # Refusals travel as JSON with status 200 where the request was
            # readable, so that the game reads the code; the others by status.
            self.answer(200 if refusal.status == 400 else refusal.status, {'errorCode': refusal.code})

    def update_score(self, fields):
        user_id = read_id(fields.get('user_id', ''))
        score = read_int(fields.get('score'), 0, MAX_SCORE, ERR_BAD_SCORE)
        period, _ = self.server.periods.current()
        self.server.store.keep_best(period, user_id, score)
        return {'rs': 1}

    def users_score(self, fields):
        ids = fields.get('user_id', '').split(',')
        if len(ids) > MAX_IDS:
            raise Refused(ERR_BAD_ID)
        ids = sorted({read_id(user_id) for user_id in ids})
        shift = read_int(fields.get('tournament_shift'), 0, MAX_SHIFT, ERR_BAD_SHIFT)
        period, _ = self.server.periods.current()
        return self.server.store.scores(period - shift, ids)

    def tournament_id(self, fields):
        period, left = self.server.periods.current()
        return {'tournament_id': period, 'seconds_to_finish': round(left, 3)}


def seed_offline_friends(store, periods, users_file):
    """Gives every friend of the offline players' file a score this period,
    so that a player logged in offline meets a ranking."""
    root = ElementTree.parse(users_file).getroot()
    players = root.find(root.get('me', 'players'))
    period, _ = periods.current()
    for node in list(players) if players is not None else []:
        if node.tag == 'me':
            continue
        user_id = node.get('id', '')
        if ID_PATTERN.match(user_id) and user_id.isdigit():
            store.keep_best(period, user_id, (int(user_id) * 37 % 23 + 1) * 50)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--host', default='127.0.0.1')
    parser.add_argument('--port', type=int, default=8642, help='0 takes a free port and prints it')
    data_home = os.environ.get('XDG_DATA_HOME') or os.path.expanduser('~/.local/share')
    parser.add_argument('--db', default=os.path.join(data_home, 'quillmarch', 'scores.sqlite3'),
                        help='SQLite file (":memory:" keeps nothing)')
    parser.add_argument('--period', type=float, default=7 * 86400, help='period length in seconds')
    parser.add_argument('--start', type=float, default=345600.0,
                        help='Unix time of the first period\'s start (default: a Monday)')
    parser.add_argument('--clock-file', help='file holding the Unix time taken as now')
    parser.add_argument('--seed', metavar='USERS_XML', help='seed the offline friends\' scores from this file')
    parser.add_argument('--avatars', help='folder of the friends\' pictures served under /avatars/')
    parser.add_argument('--quiet', action='store_true')
    args = parser.parse_args(argv)
    if args.period <= 0:
        parser.error('--period must be above 0')

    if args.db != ':memory:':
        os.makedirs(os.path.dirname(os.path.abspath(args.db)), exist_ok=True)
    store = Store(args.db)
    periods = Periods(Clock(args.clock_file), args.start, args.period)
    if args.seed:
        seed_offline_friends(store, periods, args.seed)
    server = ThreadingHTTPServer((args.host, args.port), Handler)
    server.daemon_threads = True
    server.store, server.periods, server.avatars, server.quiet = store, periods, args.avatars, args.quiet
    print(f'listening on {args.host}:{server.server_address[1]}', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
