#!/usr/bin/env python3
"""Reads what the X server shows of a window, as a screenshot would, for the system
tests that look at something no screen reader is told (the piano strip's lit keys):

  window_pixel.py WINDOW X Y   -> "R G B" (0..255) of the window's pixel at X, Y
Exits 1 when the display or the window cannot be read.
"""
import ctypes
import ctypes.util
import sys


class XImage(ctypes.Structure):
    # The head of Xlib's XImage, up to the masks the pixel is read with.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


def channel(pixel, mask):
    shift = (mask & -mask).bit_length() - 1
    return ((pixel & mask) >> shift) * 255 // (mask >> shift)


def main():
    window, x, y = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XGetPixel.restype = ctypes.c_ulong
    x11.XGetPixel.argtypes = [ctypes.POINTER(XImage), ctypes.c_int, ctypes.c_int]
    x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit(1)
    z_pixmap = 2
    image = x11.XGetImage(display, window, x, y, 1, 1, 0xFFFFFFFF, z_pixmap)
    if not image:
        sys.exit(1)
    pixel = x11.XGetPixel(image, 0, 0)
    head = image.contents
    print(channel(pixel, head.red_mask), channel(pixel, head.green_mask), channel(pixel, head.blue_mask))
    x11.XDestroyImage(image)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    main()
