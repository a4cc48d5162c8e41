"""The score server as the game meets it: the real process on 127.0.0.1,
its clock set through the clock file, requests as multipart form posts."""
import json
import os
import subprocess
import sys
import tempfile
import unittest
import urllib.error
import urllib.request

SERVER = os.environ.get('QM_SCORESERVER') or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'scoreserver', 'scoreserver.py')
PERIOD = 100.0
START = 1000.0


def form(fields):
    boundary = 'qmBoundary7'
    parts = []
    for name, value in fields.items():
        parts.append(f'--{boundary}\r\nContent-Disposition: form-data; name="{name}"\r\n\r\n{value}\r\n')
    body = (''.join(parts) + f'--{boundary}--\r\n').encode('utf-8')
    return body, f'multipart/form-data; boundary={boundary}'


class ScoreServer:
    def __init__(self, *extra):
        self.folder = tempfile.TemporaryDirectory()
        self.clock = os.path.join(self.folder.name, 'clock')
        self.set_time(START + 10)
        self.process = subprocess.Popen(
            [sys.executable, SERVER, '--port', '0', '--quiet', '--db', os.path.join(self.folder.name, 'db'),
             '--period', str(PERIOD), '--start', str(START), '--clock-file', self.clock, *extra],
            stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if not line.startswith('listening on '):
            self.stop()
            raise RuntimeError(f'no server: {line!r}')
        self.base = 'http://' + line.split()[-1]

    def set_time(self, seconds):
        with open(self.clock, 'w', encoding='ascii') as handle:
            handle.write(repr(seconds))

    def post(self, path, fields=None, raw=None, content_type=None):
        body, kind = form(fields or {}) if raw is None else (raw, content_type or 'multipart/form-data; boundary=x')
        request = urllib.request.Request(self.base + path, data=body, headers={'Content-Type': kind})
        try:
            with urllib.request.urlopen(request, timeout=30) as reply:
                return reply.status, json.loads(reply.read())
        except urllib.error.HTTPError as error:
            return error.code, json.loads(error.read() or b'null')

    def get(self, path):
        try:
            with urllib.request.urlopen(self.base + path, timeout=30) as reply:
                return reply.status, reply.read()
        except urllib.error.HTTPError as error:
            return error.code, b''

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)
        self.process.stdout.close()
        self.folder.cleanup()


class ServerTest(unittest.TestCase):
    def setUp(self):
        self.server = ScoreServer()
        self.addCleanup(self.server.stop)

    def scores(self, ids, shift=0):
        return self.server.post('/GetUsersScore', {'user_id': ids, 'tournament_shift': str(shift)})

    def test_update_keeps_the_best_score_of_the_period(self):
        for score in ('300', '120', '450', '0'):
            self.assertEqual(self.server.post('/UpdateScore', {'user_id': 'a', 'score': score}), (200, {'rs': 1}))
        self.server.post('/UpdateScore', {'user_id': 'b', 'score': '80'})
        self.assertEqual(self.scores('b,a,nobody'),
                         (200, [{'user_id': 'a', 'score': 450}, {'user_id': 'b', 'score': 80}]))

    def test_periods_roll_over_and_shift_reaches_the_closed_one(self):
        self.assertEqual(self.server.post('/GetTournamentId'),
                         (200, {'tournament_id': 0, 'seconds_to_finish': 90.0}))
        self.server.post('/UpdateScore', {'user_id': 'a', 'score': '500'})
        self.server.set_time(START + PERIOD + 25)
        self.assertEqual(self.server.post('/GetTournamentId'),
                         (200, {'tournament_id': 1, 'seconds_to_finish': 75.0}))
        self.server.post('/UpdateScore', {'user_id': 'a', 'score': '7'})
        self.assertEqual(self.scores('a', 0), (200, [{'user_id': 'a', 'score': 7}]))
        self.assertEqual(self.scores('a', 1), (200, [{'user_id': 'a', 'score': 500}]))
        self.assertEqual(self.scores('a', 2), (200, []))

    def test_refusals_answer_an_error_code(self):
        too_many = ','.join(f'u{i}' for i in range(201))
        cases = [
            ('missing user', '/UpdateScore', {'score': '5'}),
            ('empty user', '/UpdateScore', {'user_id': '', 'score': '5'}),
            ('odd characters in an id', '/UpdateScore', {'user_id': 'a b', 'score': '5'}),
            ('overlong id', '/UpdateScore', {'user_id': 'x' * 65, 'score': '5'}),
            ('negative score', '/UpdateScore', {'user_id': 'a', 'score': '-500'}),
            ('score not a number', '/UpdateScore', {'user_id': 'a', 'score': '12abc'}),
            ('score too large', '/UpdateScore', {'user_id': 'a', 'score': '99999999999'}),
            ('missing score', '/UpdateScore', {'user_id': 'a'}),
            ('too many ids', '/GetUsersScore', {'user_id': too_many, 'tournament_shift': '0'}),
            ('an empty id in the list', '/GetUsersScore', {'user_id': 'a,,b', 'tournament_shift': '0'}),
            ('negative shift', '/GetUsersScore', {'user_id': 'a', 'tournament_shift': '-1'}),
            ('missing shift', '/GetUsersScore', {'user_id': 'a'}),
            ('a field twice', '/UpdateScore', None),
        ]
        for label, path, fields in cases:
            with self.subTest(label):
                if fields is None:
                    raw = (b'--x\r\nContent-Disposition: form-data; name="user_id"\r\n\r\na\r\n'
                           b'--x\r\nContent-Disposition: form-data; name="user_id"\r\n\r\nb\r\n'
                           b'--x\r\nContent-Disposition: form-data; name="score"\r\n\r\n5\r\n--x--\r\n')
                    status, reply = self.server.post(path, raw=raw)
                else:
                    status, reply = self.server.post(path, fields)
                self.assertEqual(status, 200)
                self.assertIn('errorCode', reply)
        self.assertEqual(self.scores('a'), (200, []), 'no refused update was kept')

    def test_malformed_and_oversized_bodies(self):
        cases = [
            ('not multipart', b'user_id=a&score=5', 'application/x-www-form-urlencoded', 200),
            ('garbage', b'\x00\xff\x10garbage', None, 200),
            ('oversized', b'x' * (17 * 1024), None, 413),
        ]
        for label, raw, kind, status in cases:
            with self.subTest(label):
                answer = self.server.post('/UpdateScore', raw=raw, content_type=kind)
                self.assertEqual(answer[0], status)
                self.assertIn('errorCode', answer[1])
        self.assertEqual(self.server.post('/Nowhere', {'a': 'b'})[0], 404)
        self.assertEqual(self.server.post('/GetTournamentId')[0], 200, 'the server still answers')


class SeedAndAvatarTest(unittest.TestCase):
    def test_seeded_friends_and_their_pictures(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        users = os.path.join(folder.name, 'users.xml')
        with open(users, 'w', encoding='utf-8') as handle:
            handle.write('<users me="players"><players><me id="1"/><user id="2"/><user id="3"/>'
                         '<user id="../x"/></players></users>')
        pictures = os.path.join(folder.name, 'avatars')
        os.mkdir(pictures)
        with open(os.path.join(pictures, 'avatar_02.png'), 'wb') as handle:
            handle.write(b'\x89PNG picture')
        with open(os.path.join(folder.name, 'secret.png'), 'wb') as handle:
            handle.write(b'not served')
        server = ScoreServer('--seed', users, '--avatars', pictures)
        self.addCleanup(server.stop)
        status, reply = server.post('/GetUsersScore', {'user_id': '1,2,3', 'tournament_shift': '0'})
        self.assertEqual(status, 200)
        self.assertEqual([row['user_id'] for row in reply], ['2', '3'], 'the player and bad ids are not seeded')
        self.assertTrue(all(row['score'] > 0 for row in reply))
        self.assertEqual(server.get('/avatars/avatar_02.png'), (200, b'\x89PNG picture'))
        for path in ('/avatars/../secret.png', '/avatars/%2e%2e/secret.png', '/avatars/missing.png', '/db'):
            with self.subTest(path):
                self.assertEqual(server.get(path)[0], 404)


if __name__ == '__main__':
    unittest.main()
