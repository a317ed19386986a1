"""python3 -m standin: the demo service on 127.0.0.1. Its origin is the first
line on standard output; it serves until it is ended (SIGTERM, Ctrl-C)."""

import signal
import sys

from . import Demo, Service


def main():
    service = Service()
    demo = Demo(service)
    print(service.origin, flush=True)
    print("stand-in: service %s, foreign site %s" % (service.origin, demo.foreign.origin),
          file=sys.stderr, flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        while True:
            signal.pause()
    except KeyboardInterrupt:
        pass
    finally:
        demo.close()
        service.close()


if __name__ == "__main__":
    main()
