"""Xvfb on a display number of its own.

Xvfb's -displayfd search starts at :0 and, on the way to a free number, replaces
the socket files of displays that other tests are using; WebKit's sandboxed web
process can only reach a display through that file, so parallel tests would
break each other. Each test takes an unused high number instead."""

import os
import random

_SOCKET_DIR = "/tmp/.X11-unix"


def _free(number):
    return not (os.path.exists("/tmp/.X%d-lock" % number) or
                os.path.exists(os.path.join(_SOCKET_DIR, "X%d" % number)))


def start_xvfb(spawn, screen):
    """Starts Xvfb through `spawn(argv, pass_fds=...)`, which returns the Popen;
    gives (process, ":<number>") once the server accepts connections."""
    for _ in range(20):
        number = random.randrange(200, 30000)
        if not _free(number):
            continue
        read_end, write_end = os.pipe()
        process = spawn(["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-screen", "0",
                         screen, "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            ready = pipe.readline().strip()
        if ready:
            return process, ":%d" % number
        process.wait()  # lost the number to another server: try the next one
    raise RuntimeError("Xvfb did not start")
