#!/usr/bin/env python3
# Samples one pixel of the X screen ($DISPLAY) for a number of seconds and
# prints "seconds r g b" a line, flushed, about every 20 ms. Read through Xlib
# itself: a screenshot program per sample is far too slow for fades.
#   screen-samples.py X Y SECONDS
import ctypes
import sys
import time

x, y, seconds = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XGetImage.restype = ctypes.c_void_p
xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
xlib.XGetPixel.restype = ctypes.c_ulong
xlib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
display = xlib.XOpenDisplay(None)
root = xlib.XDefaultRootWindow(display)
ZPIXMAP = 2
start = time.monotonic()
try:
    while time.monotonic() - start < seconds:
        image = xlib.XGetImage(display, root, x, y, 1, 1, 0xFFFFFFFF, ZPIXMAP)
        pixel = xlib.XGetPixel(image, 0, 0)
        print(f"{time.monotonic() - start:.3f} {(pixel >> 16) & 255} {(pixel >> 8) & 255} "
              f"{pixel & 255}", flush=True)
        time.sleep(0.02)
except BrokenPipeError:
    pass  # the reader has seen enough
