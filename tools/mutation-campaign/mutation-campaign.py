#!/usr/bin/env python3
"""Structure-aware mutation campaign: mutants of PRC files through vorq-host, one process each.

vorq-mutate writes the mutants (one to five numbers of one inflated block replaced in place, the block deflated
again, the offsets of the header moved); each is imported by `vorq-host import FILE --dump none`, killed after
--timeout seconds. Per mutant the campaign records the exit code, the wall time, the peak RSS of the host
process (from wait4), whether a sanitizer reported and whether it was a leak, in OUT/results.tsv; OUT/summary.txt
gives the counts per outcome, the slowest runs with their mutations, the largest peaks and every sanitizer
report. Mutants that did not end well (killed, crashed, a sanitizer report, an exit code other than 0 and 4, or
slower than --slow seconds) are kept in OUT/kept/ with their output; the others are deleted batch by batch.

  tools/mutation-campaign/mutation-campaign.py --count 50000 --jobs 6 --out /tmp/campaign \\
      --host build-san/bin/vorq-host --mutate build/bin/vorq-mutate
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The exact corpus files: what their geometry steers is what the campaign is after.
EXACT = ["asy_patches_exact", "asy_nurbs_surface", "asy_sphere_nurbs", "asy_sphere_analytic", "asy_cylinder_disk",
         "asy_curves_exact", "prclib_analytic_surfaces", "asy_patches_compressed", "asy_cube_tessellated",
         "asy_groups_nested", "asy_materials_transparency", "prclib_groups_transforms", "asy_dots_pixels"]
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "ERROR: UndefinedBehaviorSanitizer")


def run_one(host, mutant, log_path, timeout, memory_mb, env):
    """Runs the host on one mutant: (exit code or -signal, seconds, peak RSS in KB, killed)."""
    command = [host, "import", mutant, "--dump", "none"]
    if memory_mb:
        command += ["--memory-mb", str(memory_mb)]
    with open(log_path, "wb") as log:
        start = time.monotonic()
        child = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, env=env, start_new_session=True)
        killed = threading.Event()

        def kill():
            killed.set()
            try:
                os.killpg(child.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

        timer = threading.Timer(timeout, kill)
        timer.start()
        _, status, usage = os.wait4(child.pid, 0)
        timer.cancel()
        child.returncode = 0  # reaped here; Popen must not wait again
        seconds = time.monotonic() - start
    code = os.waitstatus_to_exitcode(status)
    return code, seconds, usage.ru_maxrss, killed.is_set()


def classify(code, killed, text):
    leak = "ERROR: LeakSanitizer" in text
    report = any(mark in text for mark in SANITIZER_MARKS)
    if killed:
        outcome = "killed at timeout"
    elif report:
        outcome = "leak" if leak and not any(m in text for m in SANITIZER_MARKS if "Leak" not in m) else "sanitizer"
    elif code < 0:
        outcome = "signal %d" % -code
    elif code == 0:
        outcome = "exit 0"
    elif code == 4:
        outcome = "exit 4 (import failed)"
    else:
        outcome = "exit %d" % code
    return outcome, report, leak


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--count", type=int, default=1000, help="mutants in all (default 1000)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=6, help="parallel host runs, at most 6")
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds before a run is killed")
    parser.add_argument("--slow", type=float, default=20.0, help="runs longer than this are kept")
    parser.add_argument("--batch", type=int, default=1000, help="mutants written at a time")
    parser.add_argument("--blocks", default="", help="blocks to mutate, e.g. geometry,globals (default all)")
    parser.add_argument("--memory-mb", type=int, default=0, help="the host's ceiling (default: its own)")
    parser.add_argument("--host", default=os.path.join(ROOT, "build-san", "bin", "vorq-host"))
    parser.add_argument("--mutate", default=os.path.join(ROOT, "build", "bin", "vorq-mutate"))
    parser.add_argument("--out", required=True)
    parser.add_argument("files", nargs="*", help="PRC files to mutate (default: the exact corpus files)")
    args = parser.parse_args()
    jobs = max(1, min(args.jobs, 6))
    files = args.files or [os.path.join(ROOT, "tests", "fixtures", "corpus", f + ".prc") for f in EXACT]
    for tool in (args.host, args.mutate):
        if not os.access(tool, os.X_OK):
            sys.exit("mutation-campaign: %s is not built" % tool)
    os.makedirs(os.path.join(args.out, "kept"), exist_ok=True)
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")

    results = []
    lock = threading.Lock()
    done = 0
    started = time.monotonic()
    with open(os.path.join(args.out, "results.tsv"), "w") as table:
        table.write("mutant\tsource\texit\tseconds\tpeak_kb\toutcome\tsanitizer\tleak\tmutation\n")
        batch_index = 0
        while done < args.count:
            n = min(args.batch, args.count - done)
            folder = os.path.join(args.out, "batch")
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
            seed = args.seed * 1000003 + batch_index
            blocks = ["--blocks", args.blocks] if args.blocks else []
            made = subprocess.run([args.mutate, "make", "--count", str(n), "--seed", str(seed), "--out", folder]
                                  + blocks + files, stdout=subprocess.DEVNULL)
            if made.returncode not in (0, 2):
                sys.exit("mutation-campaign: vorq-mutate failed")
            with open(os.path.join(folder, "mutants.tsv")) as listing:
                batch = [line.rstrip("\n").split("\t") for line in listing if line.strip()]

            def work(row):
                name, source, mutation = row
                mutant = os.path.join(folder, name)
                log_path = mutant + ".log"
                code, seconds, peak, killed = run_one(args.host, mutant, log_path, args.timeout, args.memory_mb,
                                                      env)
                with open(log_path, "rb") as f:
                    text = f.read().decode("utf-8", "replace")
                outcome, report, leak = classify(code, killed, text)
                label = "b%d-%s" % (batch_index, name)
                keep = killed or report or code < 0 or code not in (0, 4) or seconds > args.slow
                if keep:
                    kept = os.path.join(args.out, "kept", label)
                    shutil.copy(mutant, kept)
                    shutil.copy(log_path, kept + ".log")
                entry = dict(mutant=label, source=os.path.basename(source), code=code, seconds=seconds, peak=peak,
                             outcome=outcome, report=report, leak=leak, mutation=mutation,
                             text=text if report else "")
                with lock:
                    results.append(entry)
                    table.write("%s\t%s\t%d\t%.3f\t%d\t%s\t%s\t%s\t%s\n" % (
                        label, entry["source"], code, seconds, peak, outcome, "yes" if report else "no",
                        "yes" if leak else "no", mutation))
                    table.flush()

            with ThreadPoolExecutor(max_workers=jobs) as pool:
                list(pool.map(work, batch))
            done += len(batch)
            batch_index += 1
            print("%d mutants run, %.0f s" % (done, time.monotonic() - started), flush=True)
            if not batch:
                break
        shutil.rmtree(os.path.join(args.out, "batch"), ignore_errors=True)

    write_summary(args, results, time.monotonic() - started)


def write_summary(args, results, seconds):
    counts = {}
    for r in results:
        counts[r["outcome"]] = counts.get(r["outcome"], 0) + 1
    lines = ["%d mutants in %.0f s (host %s, timeout %g s)" % (len(results), seconds, args.host, args.timeout), "",
             "outcomes:"]
    lines += ["  %-26s %d" % (k, v) for k, v in sorted(counts.items(), key=lambda kv: -kv[1])]
    lines += ["  sanitizer reports: %d, leaks: %d" % (sum(r["report"] for r in results),
                                                     sum(r["leak"] for r in results)),
              "  runs over %g s: %d" % (args.slow, sum(r["seconds"] > args.slow for r in results)), "",
              "20 slowest:"]
    for r in sorted(results, key=lambda r: -r["seconds"])[:20]:
        lines.append("  %8.2f s %8d KB  %-22s %-20s %s  %s" % (r["seconds"], r["peak"], r["source"], r["outcome"],
                                                               r["mutant"], r["mutation"]))
    lines += ["", "10 largest peaks:"]
    for r in sorted(results, key=lambda r: -r["peak"])[:10]:
        lines.append("  %8d KB %8.2f s  %-22s %s  %s" % (r["peak"], r["seconds"], r["source"], r["mutant"],
                                                         r["mutation"]))
    reports = [r for r in results if r["report"]]
    lines += ["", "sanitizer reports (%d):" % len(reports)]
    for r in reports:
        lines.append("--- %s (%s): %s" % (r["mutant"], r["source"], r["mutation"]))
        lines += ["    " + l for l in r["text"].splitlines()[:60]]
    text = "\n".join(lines) + "\n"
    with open(os.path.join(args.out, "summary.txt"), "w") as f:
        f.write(text)
    sys.stdout.write(text)


if __name__ == "__main__":
    main()
