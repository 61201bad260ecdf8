#!/usr/bin/env python3
"""Makes the game's sound clips as small WAV files in data/audio/ (standard library only).

Clips: click, three, two, one, go, nitro, collision, checkpoint, coin, victory, music; the
worlds' music, music_<world> (meadow, canyon, alpine, harbour, volcano); and the car's: engine (a seamless loop the game plays faster with the revs), squeal, wind and scrape
(loops) and thud (a landing).
The countdown speaks through espeak-ng when it is installed, over a tone; without it the
countdown is tones alone. The same run gives the same files (fixed random seed).

    python3 tools/make_sounds.py [--out DIR]
"""
import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import tempfile
import wave

RATE = 22050
rng = random.Random(20240611)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def tone(freq, seconds, wave_shape="sine", volume=0.5, attack=0.005, release=0.05, duty=0.5, slide=0.0):
    """One note with a linear attack and release; `slide` bends the pitch by that many Hz/s."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq + slide * t
        phase += f / RATE
        p = phase % 1.0
        if wave_shape == "sine":
            v = math.sin(2 * math.pi * p)
        elif wave_shape == "square":
            v = 1.0 if p < duty else -1.0
        elif wave_shape == "triangle":
            v = 4 * abs(p - 0.5) - 1
        else:  # saw
            v = 2 * p - 1
        env = min(1.0, t / attack if attack > 0 else 1.0, (seconds - t) / release if release > 0 else 1.0)
        out.append(v * volume * max(0.0, env))
    return out


def noise(seconds, volume=0.5, decay=8.0, lowpass=0.0):
    """White noise with an exponential decay; `lowpass` 0..1 smooths it (1 = very dull)."""
    n = int(seconds * RATE)
    out = []
    last = 0.0
    for i in range(n):
        t = i / RATE
        v = rng.uniform(-1, 1)
        last = last * lowpass + v * (1 - lowpass)
        out.append(last * volume * math.exp(-decay * t))
    return out


def mix(*tracks, at=None):
    at = at or [0.0] * len(tracks)
    length = max(int(a * RATE) + len(t) for t, a in zip(tracks, at))
    out = [0.0] * length
    for t, a in zip(tracks, at):
        o = int(a * RATE)
        for i, v in enumerate(t):
            out[o + i] += v
    return out


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def normalize(samples, peak=0.85):
    m = max((abs(v) for v in samples), default=0.0)
    return [v * peak / m for v in samples] if m > 0 else samples


def write(path, samples, bits=16):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(bits // 8)
        w.setframerate(RATE)
        if bits == 16:
            data = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in samples)
        else:
            data = bytes(int((max(-1.0, min(1.0, v)) + 1) * 127.5) for v in samples)
        w.writeframes(data)


def speak(word):
    """The word spoken by espeak-ng, as samples at RATE, or None without espeak-ng."""
    exe = shutil.which("espeak-ng")
    if not exe:
        return None
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "w.wav")
        subprocess.run([exe, "-v", "en-us+m3", "-s", "150", "-p", "35", "-a", "180", "-w", path, word],
                       check=True, stdin=subprocess.DEVNULL)
        with wave.open(path, "rb") as w:
            rate, width, frames = w.getframerate(), w.getsampwidth(), w.readframes(w.getnframes())
    if width != 2:
        return None
    raw = [s / 32768 for s in struct.unpack("<%dh" % (len(frames) // 2), frames)]
    if rate != RATE:  # nearest-sample resampling is fine for a voice line
        raw = [raw[int(i * rate / RATE)] for i in range(int(len(raw) * RATE / rate))]
    # Trim the silence espeak leaves around the word.
    loud = [i for i, v in enumerate(raw) if abs(v) > 0.02]
    if not loud:
        return None
    return normalize(raw[max(0, loud[0] - 200):loud[-1] + 400], 0.9)


def countdown(word, freq, seconds):
    beep = tone(freq, seconds, "square", 0.18, release=seconds * 0.6, duty=0.25)
    voice = speak(word)
    return normalize(mix(beep, voice) if voice else beep)


def hz(note):
    """A MIDI note's frequency (69 is A 440)."""
    return 440 * 2 ** ((note - 69) / 12)


class Bars:
    """`count` bars of four beats at `bpm`, silent until parts are put in."""

    def __init__(self, bpm, count=8):
        self.beat = 60 / bpm
        self.bar = self.beat * 4
        self.out = [0.0] * int(self.bar * count * RATE)

    def put(self, samples, at):
        """Mixes `samples` in from `at` seconds; what runs past the end is cut."""
        o = int(at * RATE)
        for i, v in enumerate(samples):
            if o + i < len(self.out):
                self.out[o + i] += v


def music():
    """An eight-bar loop at 150 bpm: bass, arpeggio and drums over Am F C G."""
    loop = Bars(150)
    beat, bar, put = loop.beat, loop.bar, loop.put
    chords = [(57, [57, 60, 64]), (53, [53, 57, 60]), (48, [55, 60, 64]), (55, [55, 59, 62])]
    for b in range(8):
        root, notes = chords[(b // 2) % 4]
        t0 = b * bar
        for k in range(8):  # bass in eighths, octave jumps
            put(tone(hz(root - 12 + (12 if k % 2 else 0)), beat / 2 * 0.9, "triangle", 0.35, release=0.03), t0 + k * beat / 2)
        for k in range(16):  # arpeggio in sixteenths
            n = notes[k % 3] + (12 if (k // 3) % 2 else 0)
            put(tone(hz(n + 12), beat / 4 * 0.8, "square", 0.07, release=0.03, duty=0.25), t0 + k * beat / 4)
        for k in range(4):  # kick on beats, snare on 2 and 4, hats on eighths
            put(tone(110, 0.12, "sine", 0.6, release=0.1, slide=-600), t0 + k * beat)
            if k % 2:
                put(noise(0.15, 0.25, decay=18), t0 + k * beat)
        for k in range(8):
            put(noise(0.04, 0.08, decay=60), t0 + k * beat / 2)
    return normalize(loop.out, 0.7)


def looped(samples, fade):
    """A loop without a click: the last `fade` seconds are blended into the start."""
    n = int(fade * RATE)
    body = samples[:len(samples) - n]
    for i in range(n):
        k = i / n
        body[i] = body[i] * k + samples[len(samples) - n + i] * (1 - k)
    return body


def engine():
    """Half a second of engine at 60 firings a second, every part a whole number of times round
    the loop so it repeats seamlessly; the game plays it faster or slower with the revs."""
    seconds, f0 = 0.5, 60
    n = int(seconds * RATE)
    harmonics = [(1, 0.9), (2, 0.55), (3, 0.35), (4, 0.22), (6, 0.12), (8, 0.06)]
    phases = [rng.uniform(0, 2 * math.pi) for _ in harmonics]
    # Each firing a little louder or softer than the last: the loop's 30 firings repeat.
    firing = [0.8 + 0.4 * rng.random() for _ in range(int(seconds * f0))]
    out = []
    for i in range(n):
        t = i / RATE
        cycle = t * f0
        amp = firing[int(cycle) % len(firing)]
        # A sharp pulse each firing, rounded by the harmonics below.
        pulse = math.exp(-6 * (cycle % 1.0))
        v = sum(a * math.sin(2 * math.pi * f0 * h * t + p) for (h, a), p in zip(harmonics, phases))
        out.append((0.6 * v + 0.8 * pulse - 0.13) * amp)
    return normalize(out, 0.8)


def squeal():
    """Tyres sliding: a bright whine with a wobble, 0.6 s round (every rate a multiple of 1/0.6 Hz)."""
    n = int(0.6 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        wob = 6 * math.sin(2 * math.pi * 5 * t)
        v = math.sin(2 * math.pi * 1100 * t + wob) * 0.6 + math.sin(2 * math.pi * 1650 * t + 1.5 * wob) * 0.3
        v *= 0.75 + 0.25 * math.sin(2 * math.pi * 10 * t)
        out.append(v)
    return normalize(out, 0.6)


def wind():
    """Rushing air: low-passed noise swelling gently, looped."""
    raw = noise(2.5, 1.0, decay=0.0, lowpass=0.93)
    swell = [v * (0.75 + 0.25 * math.sin(2 * math.pi * i / RATE / 2.5)) for i, v in enumerate(raw)]
    return normalize(looped(swell, 0.5), 0.7)


def scrape():
    """Metal dragged along a wall: gritty high noise in bursts, looped."""
    raw = noise(1.3, 1.0, decay=0.0, lowpass=0.2)
    grit = []
    last = 0.0
    for i, v in enumerate(raw):
        hp = v - last  # brighter than plain noise
        last = v
        t = i / RATE
        grit.append(hp * (0.55 + 0.45 * abs(math.sin(2 * math.pi * 7 * t + 3 * math.sin(2 * math.pi * 1.3 * t)))))
    return normalize(looped(grit, 0.3), 0.6)


def thud():
    """A landing: a deep knock and a short rumble."""
    return normalize(mix(tone(75, 0.35, "sine", 0.9, attack=0.002, release=0.3, slide=-90),
                         noise(0.3, 0.6, decay=14, lowpass=0.92)))



# ---- the worlds' music -----------------------------------------------------------------------

# Each world's loop: tempo, chords (root and triad as MIDI notes), the arpeggio's and the lead's
# wave, and how busy the drums are.
WORLD_MUSIC = {
    "meadow": dict(bpm=132, chords=[(60, [60, 64, 67]), (57, [57, 60, 64]), (53, [53, 57, 60]), (55, [55, 59, 62])],
                   arp="triangle", lead="square", drums=1, seed=11),
    "canyon": dict(bpm=110, chords=[(52, [52, 55, 59]), (50, [50, 53, 57]), (48, [48, 52, 55]), (47, [47, 50, 54])],
                   arp="saw", lead="triangle", drums=2, seed=12),
    "alpine": dict(bpm=120, chords=[(62, [62, 66, 69]), (59, [59, 62, 66]), (55, [55, 59, 62]), (57, [57, 61, 64])],
                   arp="sine", lead="triangle", drums=0, seed=13),
    "harbour": dict(bpm=124, chords=[(53, [53, 56, 60]), (49, [49, 53, 56]), (56, [56, 60, 63]), (51, [51, 55, 58])],
                    arp="square", lead="saw", drums=2, seed=14),
    "volcano": dict(bpm=150, chords=[(45, [45, 48, 52]), (46, [46, 50, 53]), (45, [45, 48, 52]), (43, [43, 47, 50])],
                    arp="saw", lead="square", drums=3, seed=15),
}


def world_music(world):
    """An eight-bar loop in the world's mood. It draws its noise from its own generator, so the
    other clips' random draws stay as they were."""
    mood = WORLD_MUSIC[world]
    own = random.Random(mood["seed"])
    loop = Bars(mood["bpm"])
    beat, bar, put = loop.beat, loop.bar, loop.put

    def hiss(seconds, volume, decay):
        return [own.uniform(-1, 1) * volume * math.exp(-decay * i / RATE) for i in range(int(seconds * RATE))]

    melody = [own.randrange(3) for _ in range(32)]
    for b in range(8):
        root, notes = mood["chords"][(b // 2) % 4]
        t0 = b * bar
        for k in range(4 if mood["drums"] == 0 else 8):  # bass
            step = bar / (4 if mood["drums"] == 0 else 8)
            put(tone(hz(root - 12), step * 0.9, "triangle", 0.35, release=0.05), t0 + k * step)
        for k in range(8):  # arpeggio in eighths
            n = notes[k % 3] + (12 if k >= 4 else 0)
            put(tone(hz(n + 12), beat / 2 * 0.85, mood["arp"], 0.08, release=0.05, duty=0.3), t0 + k * beat / 2)
        for k in range(4):  # a lead on the beats, from the chord
            n = notes[melody[(b * 4 + k) % 32]] + 24
            put(tone(hz(n), beat * 0.7, mood["lead"], 0.06, attack=0.02, release=0.2, duty=0.5), t0 + k * beat)
        if mood["drums"] >= 1:
            for k in range(4):
                if k % 2 == 0 or mood["drums"] >= 3:
                    put(tone(100, 0.12, "sine", 0.55, release=0.1, slide=-500), t0 + k * beat)
                if k % 2:
                    put(hiss(0.14, 0.22, 18), t0 + k * beat)
        if mood["drums"] >= 2:
            for k in range(8):
                put(hiss(0.035, 0.07, 70), t0 + k * beat / 2)
    return normalize(loop.out, 0.7)


def world_clips():
    """The gameplay music of each world: music_<world>."""
    return {"music_" + world: world_music(world) for world in WORLD_MUSIC}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(root, "data", "audio"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    clips = {
        "click": normalize(mix(tone(1800, 0.03, "square", 0.3, release=0.02, duty=0.3), noise(0.02, 0.2, decay=120))),
        "three": countdown("three", 440, 0.45),
        "two": countdown("two", 440, 0.45),
        "one": countdown("one", 440, 0.45),
        "go": countdown("go!", 880, 0.7),
        "nitro": normalize(mix(noise(1.1, 0.6, decay=1.5, lowpass=0.6), tone(90, 1.1, "saw", 0.2, release=0.6, slide=220))),
        "collision": normalize(mix(noise(0.35, 0.9, decay=10, lowpass=0.85), tone(70, 0.25, "sine", 0.6, release=0.2, slide=-120))),
        "checkpoint": normalize(concat(tone(784, 0.12, "square", 0.3, duty=0.25), tone(1175, 0.3, "square", 0.3, duty=0.25, release=0.2))),
        "coin": normalize(concat(tone(988, 0.07, "square", 0.3, duty=0.5, release=0.01), tone(1319, 0.3, "square", 0.3, duty=0.5, release=0.25))),
        "victory": normalize(concat(*[tone(f, d, "square", 0.3, duty=0.25, release=0.04) for f, d in
                                      [(523, 0.15), (659, 0.15), (784, 0.15), (1047, 0.3), (784, 0.15), (1047, 0.9)]])),
    }
    # The car's own sounds, after the clips above and the music so their random draws stay as
    # they were.
    tune = music()
    clips.update({"engine": engine(), "squeal": squeal(), "wind": wind(), "scrape": scrape(), "thud": thud()})
    for name, samples in clips.items():
        write(os.path.join(args.out, name + ".wav"), samples)
    tunes = {"music": tune, **world_clips()}
    for name, samples in tunes.items():
        write(os.path.join(args.out, name + ".wav"), samples, bits=8)
    total = sum(os.path.getsize(os.path.join(args.out, n + ".wav")) for n in list(clips) + list(tunes))
    print("make_sounds: %d clips, %d KB in %s" % (len(clips) + len(tunes), total // 1024, args.out))


if __name__ == "__main__":
    main()
