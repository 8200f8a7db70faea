#!/usr/bin/python3
"""The remote console in a real browser: Debian's headless chromium, driven by selenium, on a Lua test
game run by the real kestrune executable.

  browser_test.py KESTRUNE GAME_SOURCE [--screenshot FILE] [--profiler-screenshot FILE]

Opens the page with the token, sees a line the game logs, runs "help", completes a Lua command with
Tab and sees its effect, turns a level off, sees the profiler's frame graph and counters and the Lua
sampler's table naming a busy function, takes a screenshot of the game's frame. With --screenshot
it also writes a PNG of the page (the README's picture), with --profiler-screenshot one of the
profiler page.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

TIMEOUT = 20


class Game:
    """kestrune run GAME --headless --remote-console 0, with its own cache and data folders."""

    def __init__(self, kestrune, source, home):
        env = dict(os.environ, XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_DATA_HOME=os.path.join(home, "data"),
                   HOME=home)
        self.process = subprocess.Popen([kestrune, "run", source, "--headless", "--remote-console", "0"],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
        self.stdout = []
        self.stderr = []
        self.url = None
        found = threading.Event()

        def read_out():
            for line in self.process.stdout:
                self.stdout.append(line)
                match = re.match(r"Remote console: (http://\S+)", line)
                if match:
                    self.url = match.group(1)
                    found.set()
            found.set()

        def read_err():
            for line in self.process.stderr:
                self.stderr.append(line)

        threading.Thread(target=read_out, daemon=True).start()
        threading.Thread(target=read_err, daemon=True).start()
        if not found.wait(TIMEOUT) or not self.url:
            self.stop()
            fail("the game printed no remote console address", self)
        self.base, self.token = self.url.split("/#token=")

    def get(self, path):
        request = urllib.request.Request(self.base + path, headers={"Authorization": "Bearer " + self.token})
        with urllib.request.urlopen(request, timeout=TIMEOUT) as response:
            return response.read()

    def post(self, path, body):
        request = urllib.request.Request(self.base + path, data=json.dumps(body).encode(), method="POST",
                                         headers={"Authorization": "Bearer " + self.token,
                                                  "Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=TIMEOUT) as response:
            return json.loads(response.read())

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()


def fail(message, game=None):
    print("FAIL: " + message, file=sys.stderr)
    if game:
        print("--- game stdout\n" + "".join(game.stdout[-40:]), file=sys.stderr)
        print("--- game stderr\n" + "".join(game.stderr[-40:]), file=sys.stderr)
    sys.exit(1)


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--window-size=1280,800",
                 "--user-data-dir=" + profile]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # chromium's sandbox refuses to run as root
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kestrune")
    parser.add_argument("game")
    parser.add_argument("--screenshot")
    parser.add_argument("--profiler-screenshot")
    args = parser.parse_args()

    home = tempfile.mkdtemp(prefix="kestrune-browser-")
    game = Game(args.kestrune, args.game, home)
    driver = None
    step = "starting the browser"
    try:
        driver = browser(os.path.join(home, "profile"))
        wait = WebDriverWait(driver, TIMEOUT)

        def rows_with(text, level=None):
            selector = ".log-row" + (f'[data-level="{level}"]' if level else "")
            return [row for row in driver.find_elements(By.CSS_SELECTOR, selector) if text in row.text]

        def wait_for(what, condition):
            nonlocal step
            step = what
            wait.until(lambda _: condition())

        step = "opening the page"
        driver.get(game.url)
        wait_for("a line the game logged", lambda: rows_with("Remote test game: ready", "DEBUG"))
        wait_for("the game's warning as a WARN row", lambda: rows_with("Remote test game: a warning", "WARN"))

        command = driver.find_element(By.ID, "command-input")
        command.send_keys("help", Keys.ENTER)
        wait_for("the command list after help", lambda: rows_with("game.greet   greets someone by name", "System"))
        wait_for("help's success line", lambda: rows_with("Execute command success:help", "System"))

        command.send_keys("game.gr")
        wait_for("the suggestion of game.greet", lambda: "game.greet" in driver.find_element(By.ID, "suggestions").text)
        command.send_keys(Keys.TAB)
        wait_for("Tab completing game.greet", lambda: command.get_attribute("value") == "game.greet")
        command.send_keys(" bob", Keys.ENTER)
        wait_for("the Lua command's effect", lambda: rows_with("Greeting 1: hello bob", "DEBUG"))
        wait_for("the command line emptied", lambda: command.get_attribute("value") == "")
        command.send_keys(Keys.ARROW_UP)
        wait_for("Up bringing back the last command", lambda: command.get_attribute("value") == "game.greet bob")
        command.clear()

        step = "turning DEBUG off"
        driver.find_element(By.CSS_SELECTOR, '.level-toggle[data-level="DEBUG"]').click()
        wait_for("the DEBUG rows gone", lambda: not driver.find_elements(By.CSS_SELECTOR, '.log-row[data-level="DEBUG"]'))
        if not rows_with("Remote test game: a warning", "WARN"):
            fail("turning DEBUG off also hid the WARN row", game)
        driver.find_element(By.CSS_SELECTOR, '.level-toggle[data-level="DEBUG"]').click()
        wait_for("the DEBUG rows back", lambda: rows_with("Greeting 1: hello bob", "DEBUG"))

        step = "the device page"
        driver.find_element(By.ID, "device-button").click()
        wait_for("the device page's sections", lambda: "Screen Information" in driver.find_element(By.ID, "page-device").text)
        device = json.loads(game.get("/api/device"))
        screen = next(s for s in device["sections"] if s["title"] == "Screen Information")
        resolution = dict(screen["rows"])["Current Resolution"]
        width, height = (int(v) for v in re.match(r"(\d+) x (\d+)", resolution).groups())
        driver.find_element(By.ID, "device-button").click()

        step = "the profiler page"
        driver.find_element(By.ID, "profiler-button").click()
        wait_for("the frame graph drawn", lambda: int(
            driver.find_element(By.ID, "profiler-graph").get_attribute("data-frames") or 0) >= 10)
        wait_for("the counters above the graph",
                 lambda: "Lua memory (KB)" in driver.find_element(By.ID, "profiler-counters").text)
        sampler = driver.find_element(By.ID, "profiler-sampler")
        sampler.click()
        wait_for("the sampler running", lambda: "Stop" in sampler.text)
        game.post("/api/command", {"text": "game.busy 300"})
        sampler.click()
        wait_for("the sampler's table", lambda: driver.find_elements(By.CSS_SELECTOR, "#profiler-table .profiler-row"))
        rows = [row.text for row in driver.find_elements(By.CSS_SELECTOR, "#profiler-table .profiler-row")]
        if not any("Main.lua:8" in row and "spin" in row for row in rows):
            fail("the sampler's table does not name the busy function: " + " | ".join(rows), game)
        if args.profiler_screenshot:
            driver.save_screenshot(args.profiler_screenshot)
        driver.find_element(By.ID, "profiler-button").click()

        if args.screenshot:
            step = "the page's own screenshot"
            driver.save_screenshot(args.screenshot)

        step = "taking a screenshot of the game"
        driver.find_element(By.ID, "screenshot-button").click()
        wait_for("the screenshot shown", lambda: driver.execute_script(
            "const i = document.getElementById('screenshot-image'); return i && i.complete && i.naturalWidth > 0;"))
        size = driver.execute_script(
            "const i = document.getElementById('screenshot-image'); return [i.naturalWidth, i.naturalHeight];")
        if size != [width, height]:
            fail(f"the screenshot is {size[0]} x {size[1]}, the game's screen {width} x {height}", game)
        png = game.get("/api/screenshot")
        if png[:8] != b"\x89PNG\r\n\x1a\n":
            fail(f"the screenshot is not a PNG: it starts {png[:8]!r}", game)
        if (int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")) != (width, height):
            fail("the screenshot's PNG header gives another size than the game's screen", game)

        step = "ending the game"
        game.post("/api/command", {"text": "game.quit"})
        game.process.wait(TIMEOUT)
        if game.process.returncode != 0:
            fail(f"the game exited {game.process.returncode}", game)
    except TimeoutException:
        fail("timed out waiting for " + step, game)
    finally:
        if driver:
            driver.quit()
        game.stop()
        shutil.rmtree(home, ignore_errors=True)
    print("remote console browser test: 1 passed, 0 failed")


if __name__ == "__main__":
    main()
