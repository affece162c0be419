# Sourced by the scripts: environment shared by building, playing and testing.
# Without a sound card SDL's default driver fails to open; the dummy driver plays silently.
if ! ls /dev/snd/pcmC* >/dev/null 2>&1; then
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
fi
JOBS="${JOBS:-$(nproc)}"
