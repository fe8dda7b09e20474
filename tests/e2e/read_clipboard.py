#!/usr/bin/env python3
"""Prints the X display's CLIPBOARD text (UTF-8), asked of its owner like any
pasting program does; exits 1 when nobody owns it or it has no text."""
import ctypes
import ctypes.util
import sys
import time

x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
P, UL, I = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int
x.XOpenDisplay.restype, x.XOpenDisplay.argtypes = P, [ctypes.c_char_p]
x.XDefaultRootWindow.restype, x.XDefaultRootWindow.argtypes = UL, [P]
x.XCreateSimpleWindow.restype = UL
x.XCreateSimpleWindow.argtypes = [P, UL, I, I, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, UL, UL]
x.XInternAtom.restype, x.XInternAtom.argtypes = UL, [P, ctypes.c_char_p, I]
x.XConvertSelection.argtypes = [P, UL, UL, UL, UL, UL]
x.XPending.argtypes = [P]
x.XNextEvent.argtypes = [P, P]
x.XFlush.argtypes = [P]
x.XGetWindowProperty.argtypes = [P, UL, UL, ctypes.c_long, ctypes.c_long, I, UL, ctypes.POINTER(UL), ctypes.POINTER(I),
                                 ctypes.POINTER(UL), ctypes.POINTER(UL), ctypes.POINTER(ctypes.c_void_p)]
x.XFree.argtypes = [P]

SELECTION_NOTIFY = 31
display = x.XOpenDisplay(None)
if not display:
    sys.exit("no display")
window = x.XCreateSimpleWindow(display, x.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
clipboard = x.XInternAtom(display, b"CLIPBOARD", 0)
utf8 = x.XInternAtom(display, b"UTF8_STRING", 0)
into = x.XInternAtom(display, b"PF_CLIPBOARD", 0)
x.XConvertSelection(display, clipboard, utf8, into, window, 0)
x.XFlush(display)

event = (ctypes.c_long * 24)()
deadline = time.time() + 5
while True:
    if time.time() > deadline:
        sys.exit(1)
    if not x.XPending(display):
        time.sleep(0.02)
        continue
    x.XNextEvent(display, event)
    if ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0] == SELECTION_NOTIFY:
        break
# XSelectionEvent: type, serial, send_event, display, requestor, selection, target, property
if event[7] == 0:
    sys.exit(1)
kind, fmt, count, left, data = UL(), I(), UL(), UL(), ctypes.c_void_p()
x.XGetWindowProperty(display, window, into, 0, 1 << 20, 0, 0, ctypes.byref(kind), ctypes.byref(fmt),
                     ctypes.byref(count), ctypes.byref(left), ctypes.byref(data))
if not data.value:
    sys.exit(1)
sys.stdout.write(ctypes.string_at(data.value, count.value).decode("utf-8", "replace"))
x.XFree(data)
