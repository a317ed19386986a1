"""A stand-in for the Vexmor service on this machine: the server that the
end-to-end tests use as their fake service, and the demo that people try the
shell with (python3 -m standin, or ./dev demo)."""

from .demo import Demo
from .service import Request, Service, signing_in

__all__ = ["Demo", "Request", "Service", "signing_in"]
