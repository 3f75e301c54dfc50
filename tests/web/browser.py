# The browser tests' harness: a local web server for build-web/ and the tests' input files, and
# Debian's Chromium, headless, driven through the DevTools protocol over its pipe (fds 3 and 4,
# messages separated by NUL). Only Python's standard library: nothing to install from npm.
import base64
import fcntl
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.parse

# Limits for what a loaded 2-core machine may take; every wait fails naming what did not come.
START_SECONDS = 60
RUN_SECONDS = 300


class WebTestError(Exception):
    pass


class _Handler(http.server.SimpleHTTPRequestHandler):
    # The game's files come from build-web/, the test's inputs (replays) from the extras, which are
    # looked up first by their name in the page's folder.
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript",
                             ".data": "application/octet-stream", ".replay": "text/plain",
                             ".txt": "text/plain"})

    def __init__(self, *args, extras=None, **kwargs):
        self.extras = extras
        super().__init__(*args, **kwargs)

    def translate_path(self, path):
        name = urllib.parse.unquote(urllib.parse.urlsplit(path).path).lstrip("/")
        if name in self.extras:
            return self.extras[name]
        return super().translate_path(path)

    def end_headers(self):
        # A reload must fetch the game again, as a player's reload after an update would.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


class _QuietServer(http.server.ThreadingHTTPServer):
    # The browser drops connections it no longer needs (a page left mid-load): not the test's fault.
    def handle_error(self, request, client_address):
        pass


class Server:
    """Serves WEB_DIR on 127.0.0.1 at an ephemeral port; add() puts an input file beside the page."""

    def __init__(self, web_dir):
        self.extras = {}
        handler = functools.partial(_Handler, directory=web_dir, extras=self.extras)
        self.httpd = _QuietServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.base = "http://127.0.0.1:%d/" % self.httpd.server_address[1]

    def add(self, name, path):
        self.extras[name] = os.path.abspath(path)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def chromium_path():
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    return None


class Browser:
    """One headless Chromium with a profile of its own (so IndexedDB persists between loads of one
    test and never between tests), and one page driven through a flattened session."""

    def __init__(self, width=1600, height=900):
        exe = chromium_path()
        if not exe:
            raise WebTestError("chromium is not installed (make web-deps)")
        self.profile = tempfile.mkdtemp(prefix="velmora-web-profile-")
        to_browser_r, to_browser_w = os.pipe()
        from_browser_r, from_browser_w = os.pipe()

        def child_fds():
            # Moved above 4 first, so that placing one on 3 or 4 cannot close the other.
            high_r = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 10)
            high_w = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 10)
            os.dup2(high_r, 3)
            os.dup2(high_w, 4)

        args = [exe, "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--remote-debugging-pipe", "--user-data-dir=" + self.profile, "--no-first-run",
                "--no-default-browser-check", "--disable-background-timer-throttling",
                "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows",
                "--autoplay-policy=no-user-gesture-required", "--window-size=%d,%d" % (width, height),
                "about:blank"]
        self.log = open(os.path.join(self.profile, "chromium.log"), "wb")
        self.proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
                                     preexec_fn=child_fds, close_fds=False)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.out = os.fdopen(to_browser_w, "wb", buffering=0)
        self.inp = os.fdopen(from_browser_r, "rb", buffering=0)
        self.lock = threading.Condition()
        self.replies = {}
        self.next_id = 0
        self.closed = False
        self.console = []
        self.exceptions = []
        self.dialogs = []
        self.dialog_answers = []
        self.dialog_unexpected = False
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.session = None
        self._attach()

    # ---- the protocol
    def _read(self):
        buffer = b""
        while True:
            try:
                chunk = self.inp.read(1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self.lock:
                    self.closed = True
                    self.lock.notify_all()
                return
            buffer += chunk
            while b"\0" in buffer:
                message, buffer = buffer.split(b"\0", 1)
                self._dispatch(json.loads(message))

    def _dispatch(self, message):
        if "id" in message:
            with self.lock:
                self.replies[message["id"]] = message
                self.lock.notify_all()
            return
        method = message.get("method", "")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append(text)
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            self.exceptions.append(details.get("exception", {}).get("description", details.get("text", "")))
        elif method == "Page.javascriptDialogOpening":
            self.dialogs.append((params.get("type"), params.get("message")))
            # Answered from the reader itself: the page is blocked until then.
            if self.dialog_answers:
                accept = self.dialog_answers.pop(0)
            else:
                self.dialog_unexpected = True
                accept = True
            self._send("Page.handleJavaScriptDialog", {"accept": accept}, self.session, wait=False)

    def _send(self, method, params=None, session=None, wait=True, timeout=START_SECONDS):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        try:
            self.out.write(json.dumps(message).encode() + b"\0")
        except OSError:
            raise WebTestError("chromium went away before %s" % method)
        if not wait:
            return None
        deadline = time.monotonic() + timeout
        with self.lock:
            while ident not in self.replies:
                left = deadline - time.monotonic()
                if self.closed or left <= 0:
                    raise WebTestError("no answer from chromium to %s within %d s%s" %
                                       (method, timeout, " (it exited: %s)" % self.log_tail() if self.closed else ""))
                self.lock.wait(left)
            reply = self.replies.pop(ident)
        if "error" in reply:
            raise WebTestError("%s: %s" % (method, reply["error"].get("message")))
        return reply.get("result", {})

    def call(self, method, params=None, timeout=START_SECONDS):
        return self._send(method, params, self.session, timeout=timeout)

    def _attach(self):
        pages = [t for t in self._send("Target.getTargets")["targetInfos"] if t["type"] == "page"]
        target = pages[0]["targetId"] if pages else self._send("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self._send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")

    # ---- the page
    def evaluate(self, expression, timeout=START_SECONDS):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True}, timeout=timeout)
        if "exceptionDetails" in result:
            raise WebTestError("%s threw: %s" % (expression, result["exceptionDetails"].get("text")))
        return result.get("result", {}).get("value")

    def storage_clear(self, base):
        """Forgets everything the pages of BASE stored (IndexedDB among it)."""
        self.call("Storage.clearDataForOrigin", {"origin": base.rstrip("/"), "storageTypes": "all"})

    def open(self, url, dialogs=()):
        """Loads URL afresh (about:blank first, so a URL that differs only in its fragment loads
        again); DIALOGS are the answers (True OK, False Cancel) for the boxes the page will show."""
        self.console.clear()
        self.exceptions.clear()
        self.dialogs.clear()
        self.dialog_answers[:] = list(dialogs)
        self.dialog_unexpected = False
        self.call("Page.navigate", {"url": "about:blank"})
        self.wait_for("the blank page", "location.href === 'about:blank' && document.readyState === 'complete'")
        self.call("Page.navigate", {"url": url})

    def wait_for(self, what, expression, seconds=START_SECONDS):
        """Polls EXPRESSION until it is truthy, returning its value; fails naming WHAT."""
        deadline = time.monotonic() + seconds
        while True:
            try:
                value = self.evaluate(expression)
            except WebTestError:
                value = None  # the page is between documents
            if value:
                return value
            if time.monotonic() > deadline:
                raise WebTestError("%s did not come within %d s%s" % (what, seconds, self.diagnosis()))
            if self.closed:
                raise WebTestError("chromium exited while waiting for %s" % what)
            time.sleep(0.05)

    def browser_call(self, method, params=None):
        """A command to the browser itself rather than to the page."""
        return self._send(method, params)

    def wait_until(self, what, condition, seconds=START_SECONDS):
        """Polls CONDITION (a function of the test's side) until it holds; fails naming WHAT."""
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > deadline:
                raise WebTestError("%s did not come within %d s%s" % (what, seconds, self.diagnosis()))
            time.sleep(0.05)

    def wait_console(self, what, pattern, seconds=START_SECONDS):
        """Waits for a console line matching the regular expression PATTERN (the game's standard
        output shows there) and returns its match; fails naming WHAT."""
        deadline = time.monotonic() + seconds
        seen = 0
        while True:
            lines = self.console[:]
            for line in lines[seen:]:
                match = re.search(pattern, line)
                if match:
                    return match
            seen = len(lines)
            if time.monotonic() > deadline:
                raise WebTestError("%s did not come within %d s%s" % (what, seconds, self.diagnosis()))
            if self.closed:
                raise WebTestError("chromium exited while waiting for %s" % what)
            time.sleep(0.05)

    def click(self, selector, button="left"):
        """A press and release of BUTTON at the middle of the element SELECTOR, as the player's mouse."""
        box = self.evaluate("(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                            " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % json.dumps(selector))
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": box[0], "y": box[1],
                                                   "button": "none" if kind == "mouseMoved" else button,
                                                   "clickCount": 0 if kind == "mouseMoved" else 1})

    def key(self, key, code, virtual_key):
        """A press and release of one key, as the player's keyboard."""
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code,
                                                 "windowsVirtualKeyCode": virtual_key}, timeout=RUN_SECONDS)

    def wait_exit(self, seconds=RUN_SECONDS):
        """Waits for the run's end (the title "velmora exit N") and returns N."""
        title = self.wait_for("the title 'velmora exit N'",
                              "(/^velmora exit -?\\d+$/.test(document.title)) && document.title", seconds)
        return int(title.rsplit(" ", 1)[1])

    def file(self, name):
        """An output file's text, or None."""
        return self.evaluate("window.velmoraFile ? window.velmoraFile(%s) : undefined" % json.dumps(name))

    def file_bytes(self, name):
        value = self.evaluate("window.velmoraFileBase64 ? window.velmoraFileBase64(%s) : undefined" % json.dumps(name))
        return None if value is None else base64.b64decode(value)

    def log_tail(self):
        """The last lines Chromium wrote, for a browser that went away."""
        try:
            with open(os.path.join(self.profile, "chromium.log"), "rb") as f:
                lines = f.read().decode("utf-8", "replace").strip().splitlines()
        except OSError:
            return "no log"
        return " | ".join(lines[-5:]) or "nothing written"

    def diagnosis(self):
        parts = []
        try:
            parts.append("title %r" % self.evaluate("document.title", timeout=5))
        except WebTestError:
            pass
        if self.exceptions:
            parts.append("exceptions: " + " | ".join(self.exceptions[-3:]))
        if self.console:
            parts.append("console: " + " | ".join(self.console[-8:]))
        return (": " + "; ".join(parts)) if parts else ""

    def close(self):
        try:
            self._send("Browser.close", wait=False)
        except WebTestError:
            pass
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


def page_url(base, words):
    """The page's address with the command line WORDS in its fragment."""
    return base + "index.html#" + " ".join(urllib.parse.quote(w, safe="-_.:/=") for w in words)


def title_exit(title):
    match = re.match(r"^velmora exit (-?\d+)$", title or "")
    return int(match.group(1)) if match else None
