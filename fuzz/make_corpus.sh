#!/usr/bin/env bash
# Makes the seed corpus of the media fuzzer: small files of every kind the
# classroom page picks, made by the ffmpeg tool and ImageMagick.
#
# Usage: make_corpus.sh <folder>
#
# Each seed starts with the byte that picks its extension in
# media_fuzzer.cc (kExtensions, by index; the top bit asks for the raw
# cover), followed by the file itself.
set -euo pipefail
out=${1:?usage: make_corpus.sh <folder>}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert=$(command -v convert-im6.q16 || command -v convert)

ff() { ffmpeg -hide_banner -nostdin -loglevel error -y "$@"; }
video="testsrc2=size=32x24:rate=10:duration=0.3"
tone="sine=frequency=440:duration=0.3"

# seed <extension index> <file> [raw]
seed() {
  local index=$1 file=$2 raw=${3:-}
  local byte=$index
  [[ -n "$raw" ]] && byte=$((index | 128))
  local name
  name=$(basename "$file")
  { printf "\\x$(printf %02x "$byte")"; cat "$file"; } >"$out/${index}-${name}${raw:+.raw}"
}

ff -f lavfi -i "$video" -f lavfi -i "$tone" -c:v libx264 -preset ultrafast \
   -pix_fmt yuv420p -c:a aac -movflags +faststart "$work/clip.mp4"
ff -i "$work/clip.mp4" -c copy -metadata:s:v:0 rotate=270 "$work/turned.mp4"
ff -i "$work/clip.mp4" -c copy "$work/clip.mov"
ff -f lavfi -i "$video" -f lavfi -i "$tone" -c:v libx264 -preset ultrafast \
   -c:a libvorbis "$work/clip.mkv"
ff -f lavfi -i "$video" -c:v libvpx -b:v 50k "$work/clip.webm"
ff -f lavfi -i "$video" -c:v mpeg4 "$work/clip.avi"
ff -f lavfi -i "$video" -c:v flv "$work/clip.flv"
ff -f lavfi -i "$video" -f lavfi -i "$tone" -c:v libx264 -preset ultrafast \
   -c:a mp2 "$work/clip.ts"
ff -f lavfi -i "$tone" -f lavfi -i "testsrc2=size=16x16:duration=0.1" \
   -frames:v 1 -map 0:a -map 1:v -c:a libmp3lame -c:v png \
   -disposition:v attached_pic "$work/song.mp3"
ff -f lavfi -i "$tone" "$work/tone.wav"
ff -f lavfi -i "$tone" -c:a libvorbis "$work/tone.ogg"
ff -f lavfi -i "$tone" -c:a aac "$work/tone.aac"
ff -f lavfi -i "$tone" -c:a aac "$work/tone.m4a"
ff -f lavfi -i "testsrc2=size=24x16:rate=5:duration=0.6" "$work/anim.gif"
"$convert" -size 40x20 xc:blue -fill red -draw "rectangle 0,0 9,4" "$work/photo.jpg"
"$convert" -size 40x20 gradient: "$work/picture.png"
"$convert" -size 8x6 xc:green "$work/picture.bmp"
# The photo again with an EXIF block saying "turn a quarter clockwise".
{ head -c 2 "$work/photo.jpg"
  printf '\xff\xe1\x00\x22Exif\x00\x00II*\x00\x08\x00\x00\x00\x01\x00'
  printf '\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00'
  tail -c +3 "$work/photo.jpg"; } >"$work/exif.jpg"
cp "$work/exif.jpg" "$work/EXIF.JPG"

seed 0 "$work/clip.mp4"
seed 0 "$work/clip.mp4" raw
seed 0 "$work/turned.mp4"
seed 1 "$work/clip.mov"
seed 2 "$work/clip.mkv"
seed 3 "$work/clip.webm"
seed 4 "$work/clip.avi"
seed 14 "$work/clip.flv"
seed 15 "$work/clip.ts"
seed 10 "$work/song.mp3"
seed 0 "$work/song.mp3"
seed 11 "$work/tone.wav"
seed 12 "$work/tone.ogg"
seed 13 "$work/tone.aac"
seed 16 "$work/tone.m4a"
seed 8 "$work/anim.gif"
seed 5 "$work/photo.jpg"
seed 5 "$work/exif.jpg"
seed 5 "$work/exif.jpg" raw
seed 17 "$work/EXIF.JPG"
seed 7 "$work/picture.png"
seed 9 "$work/picture.bmp"
seed 18 "$work/picture.png"
ls "$out" | wc -l | xargs echo "seeds:"
