#!/usr/bin/python3
"""A PNG of a trace in Chromium's own trace viewer (the DevTools Performance panel), headless.

Usage: /usr/bin/python3 scripts/trace-screenshot.py TRACE.json OUT.png

Chromium serves its DevTools front end on the remote-debugging port; the Performance panel loads the
trace through its file input, and the main thread's track is opened before the picture is taken.
Needs Debian's chromium, chromium-driver and python3-selenium; nothing is fetched from the network.
"""
import os
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.common.actions.action_builder import ActionBuilder

FIND_FILE_INPUT = """
function all(root, out) {
    for (const e of root.querySelectorAll('*')) { out.push(e); if (e.shadowRoot) all(e.shadowRoot, out); }
    return out;
}
return all(document, []).filter(e => e.tagName == 'INPUT' && e.type == 'file');
"""

# Window pixels at 1600 x 900: the flame-chart shortcuts box's close button, the sidebar toggle, the
# process track's and the main thread's triangles, then a resting place away from the tracks.
CLICKS = [(1571, 77), (15, 39), (10, 129), (19, 146)]
REST = (800, 520)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    trace, out = os.path.abspath(sys.argv[1]), sys.argv[2]
    if not os.path.isfile(trace):
        sys.exit(f"trace-screenshot: no trace at {trace}")
    options = Options()
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1600,900",
                     "--remote-allow-origins=*", "--force-device-scale-factor=1"]:
        options.add_argument(argument)
    driver = webdriver.Chrome(options=options)
    try:
        address = driver.capabilities["goog:chromeOptions"]["debuggerAddress"]
        driver.get(f"http://{address}/devtools/devtools_app.html?panel=timeline")
        time.sleep(4)
        inputs = driver.execute_script(FIND_FILE_INPUT)
        if not inputs:
            sys.exit("trace-screenshot: the Performance panel has no file input (another Chromium?)")
        inputs[0].send_keys(trace)
        time.sleep(6)
        for x, y in CLICKS + [REST]:
            actions = ActionBuilder(driver)
            actions.pointer_action.move_to_location(x, y)
            if (x, y) != REST:
                actions.pointer_action.click()
            actions.perform()
            time.sleep(0.7)
        driver.save_screenshot(out)
    finally:
        driver.quit()
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
