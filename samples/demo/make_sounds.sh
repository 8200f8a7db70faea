#!/bin/sh
# Makes the demo's two sound effects with sox (run from anywhere; the files are committed).
set -e
dir="$(dirname "$0")/Assets/MainGame/Sounds"
# A plucked chime for the start, as stereo Ogg/Vorbis.
sox -n -r 22050 -c 2 -C 3 "$dir/start.ogg" synth 0.6 pluck E5 pluck B5 remix 1,2 fade q 0 0.6 0.3 vol 0.8
# A short tick for the timer, as 16-bit WAV.
sox -n -r 22050 -c 1 -b 16 "$dir/tick.wav" synth 0.08 square 1200 fade q 0.005 0.08 0.06 vol 0.3
