"""The game's sound clips, synthesised from sine and noise voices with envelopes and simple
filters into 16-bit mono WAV files at 44.1 kHz.

Every clip is deterministic: noise comes from a seeded generator of its own, so regenerating
changes no byte. Each clip is normalised to a peak of PEAK (-1 dBFS) and never clips.

The suction pops are played by the game at pitches from 0.6 up to about 1.6 (a playback-rate
factor), so they are short, have no low rumble that would turn muddy at 0.6 and no hiss that
would turn shrill at 1.6; the variants differ in body and click so neighbouring colours sound
apart.
"""

import io
import math
import random
import struct
import wave

RATE = 44100
PEAK = 0.891  # -1 dBFS
TAU = 2.0 * math.pi


def _silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def _mix(into, voice, at=0.0):
    start = int(round(at * RATE))
    need = start + len(voice)
    if need > len(into):
        into.extend([0.0] * (need - len(into)))
    for i, v in enumerate(voice):
        into[start + i] += v
    return into


def _env(n, attack, decay):
    """Attack (seconds, linear) then an exponential decay with time constant `decay`."""
    a = max(1, int(attack * RATE))
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        else:
            out.append(math.exp(-(i - a) / (decay * RATE)))
    return out


def _fade_tail(samples, seconds=0.01):
    """A short linear fade so every clip ends at exactly zero (no click at its end)."""
    n = min(len(samples), int(seconds * RATE))
    for k in range(n):
        samples[len(samples) - 1 - k] *= k / n
    return samples


def _sweep(f0, f1, seconds, glide, partials=((1, 1.0),)):
    """A tone whose frequency glides exponentially from f0 to f1 with time constant `glide`."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = f1 + (f0 - f1) * math.exp(-t / glide)
        phase += TAU * f / RATE
        out.append(sum(g * math.sin(k * phase) for k, g in partials))
    return out


def _tone(freq, seconds, partials=((1, 1.0),), detune=0.0):
    n = int(seconds * RATE)
    return [sum(g * math.sin(TAU * freq * k * (1 + detune * (k - 1)) * i / RATE) for k, g in partials)
            for i in range(n)]


def _noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def _lowpass(samples, cutoff):
    """One-pole low-pass."""
    k = 1.0 - math.exp(-TAU * cutoff / RATE)
    y = 0.0
    out = []
    for x in samples:
        y += k * (x - y)
        out.append(y)
    return out


def _highpass(samples, cutoff):
    low = _lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def _bandpass(samples, low, high):
    return _lowpass(_highpass(samples, low), high)


def _shape(samples, env):
    return [s * e for s, e in zip(samples, env)]


def _scale(samples, gain):
    return [s * gain for s in samples]


def _normalise(samples):
    peak = max(abs(s) for s in samples) or 1.0
    return [s * PEAK / peak for s in samples]


def pop(body, drop, click, decay, seed):
    """A soft suction pop: a sine that drops in pitch (a bubble) plus a short filtered click."""
    seconds = 0.16
    n = int(seconds * RATE)
    tone = _sweep(body * drop, body, seconds, 0.012, ((1, 1.0), (2, 0.18)))
    tone = _shape(tone, _env(n, 0.002, decay))
    tick = _bandpass(_noise(0.02, seed), 900.0, click)
    tick = _shape(tick, _env(len(tick), 0.0005, 0.003))
    out = _mix(tone, _scale(tick, 0.8))
    return _fade_tail(_normalise(out))


def bell(freq, seconds, decay):
    """A soft bell: a few inharmonic partials, the upper ones dying sooner."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for ratio, gain, d in ((1.0, 1.0, decay), (2.0, 0.35, decay * 0.6), (2.76, 0.18, decay * 0.35),
                           (5.4, 0.06, decay * 0.2)):
        env = _env(n, 0.003, d)
        for i in range(n):
            out[i] += gain * env[i] * math.sin(TAU * freq * ratio * i / RATE)
    return out


def chime():
    """A colour completed: three bell notes rising (a major triad) that ring together."""
    out = _silence(0.9)
    for k, f in enumerate((1046.5, 1318.5, 1568.0)):
        _mix(out, _scale(bell(f, 0.9 - 0.07 * k, 0.22), 0.8), at=0.07 * k)
    return _fade_tail(_normalise(out), 0.05)


def select_click():
    """A colour picked: a short wooden tick with a touch of pitch."""
    seconds = 0.06
    n = int(seconds * RATE)
    tone = _shape(_sweep(2600.0, 1700.0, seconds, 0.01), _env(n, 0.0008, 0.009))
    tick = _shape(_bandpass(_noise(seconds, 7), 1500.0, 6000.0), _env(n, 0.0003, 0.002))
    return _fade_tail(_normalise(_mix(tone, _scale(tick, 0.6))), 0.005)


def coins_spawn():
    """Coins appear: a bright two-note coin ding, then a little sparkle."""
    out = _silence(0.45)
    metal = ((1, 1.0), (2, 0.3), (3, 0.12), (4.2, 0.08))
    first = _shape(_tone(987.8, 0.12, metal), _env(int(0.12 * RATE), 0.002, 0.05))
    second = _shape(_tone(1318.5, 0.4, metal), _env(int(0.4 * RATE), 0.002, 0.12))
    _mix(out, first)
    _mix(out, second, at=0.08)
    rng = random.Random(11)
    for _ in range(6):
        f = rng.uniform(2600.0, 4200.0)
        at = rng.uniform(0.1, 0.3)
        spark = _shape(_tone(f, 0.06), _env(int(0.06 * RATE), 0.001, 0.015))
        _mix(out, _scale(spark, 0.18), at=at)
    return _fade_tail(_normalise(out), 0.03)


def coins_collected():
    """A coin lands on the counter: one round ding with a soft clink."""
    seconds = 0.3
    n = int(seconds * RATE)
    ding = _shape(_tone(1567.98, seconds, ((1, 1.0), (2.0, 0.25), (3.01, 0.1))), _env(n, 0.001, 0.07))
    clink = _shape(_bandpass(_noise(0.03, 13), 2500.0, 8000.0), _env(int(0.03 * RATE), 0.0003, 0.004))
    return _fade_tail(_normalise(_mix(ding, _scale(clink, 0.5))), 0.02)


def confetti():
    """Confetti: a soft burst of air and a scatter of paper crackles that settles."""
    seconds = 0.8
    n = int(seconds * RATE)
    air = _shape(_bandpass(_noise(seconds, 21), 600.0, 3500.0), _env(n, 0.004, 0.12))
    out = _scale(air, 0.7)
    rng = random.Random(23)
    for _ in range(40):
        at = 0.02 + rng.random() ** 1.6 * 0.6
        crack = _bandpass(_noise(0.012, rng.randrange(1 << 30)), 1800.0, 7000.0)
        crack = _shape(crack, _env(len(crack), 0.0003, 0.0025))
        _mix(out, _scale(crack, rng.uniform(0.3, 0.8) * math.exp(-at * 2.0)), at=at)
    out = out[:n]
    return _fade_tail(_normalise(out), 0.05)


def _note(freq, seconds, gain=1.0):
    n = int(seconds * RATE)
    voice = _tone(freq, seconds, ((1, 1.0), (2, 0.25), (3, 0.08)))
    return _scale(_shape(voice, _env(n, 0.006, seconds * 0.45)), gain)


def jingle(notes, step, tail):
    out = _silence(step * len(notes) + tail)
    for k, (f, length) in enumerate(notes):
        _mix(out, _note(f, length, 0.8), at=step * k)
    return _fade_tail(_normalise(out), 0.06)


def win():
    """The win: a rising major arpeggio that ends on a held chord."""
    out = jingle(((523.25, 0.3), (659.25, 0.3), (783.99, 0.3)), 0.12, 0.0)
    chord = _silence(0.9)
    for f in (1046.5, 1318.5, 1568.0):
        _mix(chord, _note(f, 0.9, 0.5))
    _mix(out, chord, at=0.36)
    return _fade_tail(_normalise(out), 0.08)


def lose():
    """A gentle let-down: three notes falling in a minor mode."""
    return jingle(((659.25, 0.35), (587.33, 0.35), (493.88, 0.7)), 0.22, 0.5)


# Suction pops: (body frequency in Hz, start factor of the drop, click brightness, decay).
SUCK_VARIANTS = (
    (420.0, 2.2, 3200.0, 0.030),
    (520.0, 1.9, 4200.0, 0.026),
    (360.0, 2.5, 2600.0, 0.034),
    (470.0, 2.0, 3600.0, 0.028),
)


def all_clips():
    """(resource name under Sounds/, samples) of every clip."""
    clips = [(f"Suck{k + 1}", pop(b, d, c, e, 100 + k)) for k, (b, d, c, e) in enumerate(SUCK_VARIANTS)]
    clips += [
        ("ColorCompleted", chime()),
        ("ColorSelect", select_click()),
        ("SpawnCoins", coins_spawn()),
        ("CoinsCollected", coins_collected()),
        ("Confetti", confetti()),
        ("Win", win()),
        ("Lose", lose()),
    ]
    return clips


def wav_bytes(samples):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767)))
                               for s in samples))
    return buf.getvalue()


def generate(writer, folder):
    for name, samples in all_clips():
        writer.bytes(f"{folder}/{name}.wav", wav_bytes(samples))
