#!/usr/bin/env bash
# One small show with music written by the native build and by the Windows
# build under Wine: the Windows file checked with the host's ffprobe, then
# compared with the native one byte for byte.
#   video_same_bytes.sh EMULATOR TOOL_EXE NATIVE_TOOL WORK
# Exits 77 (skipped) when no native build of the tool is there to compare with.
set -euo pipefail
emulator=$1 exe=$2 native=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
ffmpeg -nostdin -v error -f lavfi -i sine=frequency=440:duration=1 -ac 2 "$work/tune.wav"
"$emulator" "$exe" "$work/windows.mp4" "$work/tune.wav"
probe() {
  ffprobe -v error -select_streams "$1" -show_entries stream="$2" -of csv=p=0 "$work/windows.mp4"
}
video=$(probe v:0 codec_name,profile,pix_fmt,r_frame_rate)
audio=$(probe a:0 codec_name,profile,sample_rate,channels)
if [ "$video" != "h264,Constrained Baseline,yuv420p,30/1" ] || [ "$audio" != "aac,LC,48000,2" ]; then
  echo "FAIL: the Windows file reads as video '$video', audio '$audio'"
  exit 1
fi
if [ ! -x "$native" ]; then
  echo "no native video_sample at $native (build the native-release preset first)"
  exit 77
fi
"$native" "$work/native.mp4" "$work/tune.wav"
if ! cmp "$work/native.mp4" "$work/windows.mp4"; then
  # Where they part: the video's packets, or the music's.
  for stream in v:0 a:0; do
    for file in native windows; do
      ffprobe -v error -select_streams "$stream" -show_entries packet=size -of csv=p=0 \
        "$work/$file.mp4" | md5sum | sed "s/ .*/ $stream packet sizes of $file/"
    done
  done
  echo "FAIL: the Windows file differs from the native one"
  exit 1
fi
echo "same bytes: $(stat -c %s "$work/native.mp4") bytes"
