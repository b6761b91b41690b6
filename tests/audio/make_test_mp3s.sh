#!/bin/sh
# The decoder tests' MP3s, at a constant and at a variable bit rate, from the
# click track write_test_songs saved in the folder.
set -e
cd "$1"
lame --quiet --cbr -b 128 click.wav click-cbr.mp3
lame --quiet -V 2 click.wav click-vbr.mp3
