#!/usr/bin/env python3
"""Launch to settled under Xvfb: Parlavox reopening War and Peace at four
fifths in, against another editor opening the same text.

Settled is the moment the program last used the processor before it stayed
idle for a while, once its window is on screen: the window shown, every
background count done. Idle allows one clock tick of processor time in the
quiet stretch: both programs blink a text cursor twice a second, and a blink
that happens to be charged a tick is not loading work. Peak memory is the
process's VmHWM at that point.
Prints each run and the medians.

Parlavox keeps the display-line counts of a book in its cache folder, so a
launch is measured two ways: cold, with the cache folder emptied first (as
the first time a book is opened at that width and font), and warm, with the
counts the launch before kept (as every later reopen). --cache picks one or
both; a warm launch without a cold one before it gets an untimed launch that
fills the cache.

--paths public launches Parlavox with its fast path through Qt's private
classes switched off (PARLAVOX_QT_PRIVATE=0), as on another Qt; --paths both
launches it both ways in turn, in the same runs.

    bench/xvfb/launch_to_settled.py --parlavox build/rel/src/app/parlavox \\
        --copies 1 --runs 7 [--other featherpad] [--cache both|cold|warm] [--empty]
        [--paths private|public|both]

Not part of the test command: it needs Xvfb, xdotool and ../shared/corpus.
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "..", "..", "shared", "corpus", "pg2600-war-and-peace.txt")
QUIET = 0.6  # seconds without processor use that count as settled
TICK = os.sysconf("SC_CLK_TCK")


def made_book(copies):
    """The e-text as a made book holds it: paragraphs joined into one line
    each, an empty line between them, repeated copies times."""
    with open(CORPUS, encoding="utf-8") as f:
        text = f.read().replace("\r", "")
    paragraphs = [" ".join(p.split()) for p in re.split(r"\n[ \t]*\n+", text)]
    one = "\n\n".join(p for p in paragraphs if p) + "\n\n"
    return one * copies


def start_xvfb(work):
    rfd, wfd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=[wfd],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(wfd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(rfd, 16)
        if not chunk:
            break
        number += chunk
    os.close(rfd)
    number = number.decode().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    return xvfb, ":" + number


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def peak_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def window_shown(pid, env):
    found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid)],
                           env=env, capture_output=True, text=True)
    return bool(found.stdout.strip())


def one_run(command, env, wait_after_shown=None):
    t0 = time.monotonic()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    shown_at = None
    # Each moment the processor time grew, and the time it grew to.
    busy = [(t0, 0.0)]
    try:
        while time.monotonic() - t0 < 120:
            time.sleep(0.01)
            now = time.monotonic()
            cpu = cpu_seconds(proc.pid)
            if cpu != busy[-1][1]:
                busy.append((now, cpu))
            if shown_at is None:
                if window_shown(proc.pid, env):
                    shown_at = now
                continue
            # Quiet: at most one tick used since the last busy moment that
            # lies a whole quiet stretch back.
            if wait_after_shown is not None:
                if now - shown_at >= wait_after_shown:
                    return shown_at - t0, now - t0, peak_mib(proc.pid)
                continue
            if now - shown_at < QUIET:
                continue
            settled_at, settled_cpu = [b for b in busy if b[0] <= now - QUIET][-1]
            if cpu - settled_cpu <= 1.0 / TICK + 1e-9:
                return shown_at - t0, max(settled_at, shown_at) - t0, peak_mib(proc.pid)
        raise RuntimeError("did not settle within two minutes")
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(30)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--parlavox", required=True)
    ap.add_argument("--other", default="featherpad", help="the editor to compare with, or none")
    ap.add_argument("--copies", type=int, default=1)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--cache", choices=["both", "cold", "warm"], default="both")
    ap.add_argument("--paths", choices=["private", "public", "both"], default="private",
                    help="Parlavox with its fast path through Qt's private classes, without it, "
                         "or each in turn")
    ap.add_argument("--empty", action="store_true",
                    help="also launch Parlavox with no current book, at the same window size: "
                         "the baseline its peak memory with a book is compared to")
    args = ap.parse_args()

    work = tempfile.mkdtemp()
    xvfb, display = start_xvfb(work)
    try:
        text = made_book(args.copies)
        title = "War and Peace" if args.copies == 1 else f"War and Peace x{args.copies}"
        home = os.path.join(work, "home")
        shelf = os.path.join(home, "Documents", "My Bookshelf")
        config = os.path.join(home, ".config")
        cache = os.path.join(home, ".cache")
        os.makedirs(shelf)
        os.makedirs(config)
        runtime = os.path.join(work, "runtime")
        os.makedirs(runtime, mode=0o700)
        book = os.path.join(shelf, title + ".txt")
        with open(book, "w", encoding="utf-8") as f:
            f.write(text)
        deep = len(text.encode("utf-16-le")) // 2 * 4 // 5
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config, XDG_CACHE_HOME=cache,
                   XDG_RUNTIME_DIR=runtime, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        env.pop("SESSION_MANAGER", None)

        def ours(current=True):
            with open(os.path.join(shelf, title + "-Pointers.txt"), "w") as f:
                f.write(f"2\t{deep}\n")
            with open(os.path.join(config, "parlavox2.txt"), "w") as f:
                f.write("#Window1Position 50,10,870,700\n#TextFontSize 18\n" +
                        (f"#CurrentBook {title}.txt\n" if current else ""))
            return [os.path.abspath(args.parlavox)]

        # Only the kept line counts go: the caches of the libraries (fonts,
        # shaders) stay, as they would for a user opening a new book.
        counts = os.path.join(cache, "Parlavox", "line-counts")

        def cold():
            shutil.rmtree(counts, ignore_errors=True)
            return ours()

        def kept_counts():
            return os.path.isdir(counts) and len(os.listdir(counts)) > 0

        # Each path of Parlavox's: a name to add and the environment.
        paths = {"private": ("", env),
                 "public": (", public path", dict(env, PARLAVOX_QT_PRIVATE="0"))}
        chosen = ["private", "public"] if args.paths == "both" else [args.paths]
        programs = []
        for path in chosen:
            suffix, path_env = paths[path]
            if args.empty:
                # Nothing to load: the peak a few seconds after the window shows.
                programs.append((f"Parlavox with no book (baseline){suffix}",
                                 lambda: ours(current=False), path_env))
            if args.cache in ("both", "cold"):
                programs.append((f"Parlavox cold (counts the lines){suffix}", cold, path_env))
            if args.cache in ("both", "warm"):
                programs.append((f"Parlavox warm (counts kept by the launch before){suffix}", ours,
                                 path_env))
        if args.cache == "warm":
            one_run(cold(), env)
        if args.other != "none":
            programs.append((args.other, lambda: [args.other, book], env))
        results = {name: [] for name, _, _ in programs}
        for run in range(args.runs):
            for name, command, program_env in programs:
                try:
                    shown, settled, peak = one_run(command(), program_env,
                                                   3.0 if "baseline" in name else None)
                except RuntimeError as e:
                    print(f"run {run + 1} {name}: {e}", flush=True)
                    continue
                if name.startswith("Parlavox") and "baseline" not in name and not kept_counts():
                    print("warning: no line counts were kept", flush=True)
                results[name].append((shown, settled, peak))
                print(f"run {run + 1} {name}: shown {shown:.3f} s, settled {settled:.3f} s, "
                      f"peak {peak:.1f} MiB", flush=True)
        print(f"\nmedians of {args.runs} runs, {args.copies}x War and Peace "
              f"({len(text) / 1e6:.1f} M characters):")
        for name, rows in results.items():
            if not rows:
                continue
            shown, settled, peak = (statistics.median(c) for c in zip(*rows))
            print(f"  {name}: shown {shown:.3f} s, settled {settled:.3f} s, peak {peak:.1f} MiB")
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
