"""Times Brumo as a whole process on generated catchments, and prints one table."""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import time
from dataclasses import dataclass
from datetime import timedelta
from pathlib import Path

from .catchments import CATCHMENTS, DAYS_OF_WEATHER, FIRST_DAY

ROOT = Path(__file__).resolve().parent.parent
SOURCES = ROOT / "benchmarks"
WORK = ROOT / "build" / "benchmark"
STEP_HOURS = {"daily": 24, "hourly": 1}


def generated(catchment):
    """The folder with a catchment's inputs, which are made anew when their generator changes."""
    sources = [SOURCES / "catchments.py", *sorted((ROOT / "tools" / "synthetic").glob("*.py"))]
    version = hashlib.sha256(b"".join(path.read_bytes() for path in sources)).hexdigest()
    folder = WORK / "catchments" / catchment
    stamp = folder / "version"
    if not stamp.exists() or stamp.read_text() != version:
        print(f"generating the {catchment} catchment", file=sys.stderr)
        shutil.rmtree(folder, ignore_errors=True)
        # In a process of its own, or its memory would count towards the peak of every run.
        subprocess.run([sys.executable, "-m", "benchmarks.catchments", catchment, folder],
                       cwd=ROOT, check=True)
        stamp.write_text(version)
    return folder


def prepare(catchment, chain, days, folder=None):
    """Makes a working directory in which `brumorun model.ctl` runs, by default in WORK/runs."""
    inputs = generated(catchment)
    folder = folder or WORK / "runs" / f"{catchment}-{chain}"
    shutil.rmtree(folder, ignore_errors=True)
    (folder / "output" / "input").mkdir(parents=True)
    (folder / "input").symlink_to(inputs)

    last_day = FIRST_DAY + timedelta(days=days - 1)
    period = [STEP_HOURS[chain], FIRST_DAY.day, FIRST_DAY.month, FIRST_DAY.year,
              24, last_day.day, last_day.month, last_day.year]
    parts = [SOURCES / f"{chain}.ctl", SOURCES / "common.ctl",
             inputs / f"{STEP_HOURS[chain]}h" / "catchment.ctl"]
    (folder / "model.ctl").write_text(
        "\n".join(map(str, ["[model_time]", *period, "\n"])) + "".join(p.read_text() for p in parts)
    )
    return folder


@dataclass(frozen=True, order=True)
class Run:
    seconds: float
    peak_mb: float
    cpu_seconds: float  # of all threads, in the program and in the kernel
    cell_steps: int


def execute(program, folder, threads, cores):
    """Returns the seconds on the clock, the peak memory in MB and the seconds of CPU time."""
    return finish(*start(program, folder, threads, cores))


def start(program, folder, threads, cores):
    """Starts a run on the given set of cores alone."""
    console = (folder / "console.txt").open("w")
    process = subprocess.Popen([program, "model.ctl"], cwd=folder, stdout=console, stderr=console,
                               env={**os.environ, "OMP_NUM_THREADS": threads},
                               preexec_fn=lambda: os.sched_setaffinity(0, cores))
    return process, console, folder, time.perf_counter()


def finish(process, console, folder, started):
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - started
    console.close()
    if status != 0:
        sys.exit(f"The run failed with code {os.waitstatus_to_exitcode(status)}; "
                 f"see {folder / 'console.txt'}")
    return seconds, usage.ru_maxrss * 1024 / 1e6, usage.ru_utime + usage.ru_stime


class Benchmark:
    """The cases yield rows of the table: what was measured, the result, and the target."""

    def __init__(self, options):
        self.options = options
        self.exp_ns = float(subprocess.check_output([WORK / "time_exp"]))
        # A run on N threads gets the first N of these, and the N runs of a floor one each.
        self.cores = sorted(os.sched_getaffinity(0))

    def days(self, usual):
        return min(usual, self.options.days or usual)

    def run(self, catchment, chain, days, threads, least_repeats=1):
        folder = prepare(catchment, chain, days)
        cell_steps = CATCHMENTS[catchment].cells * days * 24 // STEP_HOURS[chain]
        print(f"running {folder.name}, {days} d, {threads} thread(s)", file=sys.stderr)
        return min(
            Run(*execute(self.options.program, folder, str(threads), set(self.cores[:threads])),
                cell_steps)
            for _ in range(max(least_repeats, self.options.repeats))
        )

    def cost(self, seconds, cell_steps):
        ns = seconds * 1e9 / cell_steps
        return f"{ns:.1f} ns = {ns / self.exp_ns:.1f} exp"

    def floor(self, catchment, chain, days, runs):
        """The CPU time of each of `runs` separate runs on one thread, started at once, each on one
        of the first `runs` cores that this process may use: a yardstick of what the cores' shared
        caches and memory impose on so many jobs at once, not a bound for threads."""
        print(f"running {runs} separate runs of {catchment}-{chain} at once, 1 thread each",
              file=sys.stderr)
        started = [start(self.options.program,
                         prepare(catchment, chain, days, WORK / "runs" / f"floor-{n}"), "1",
                         {self.cores[n % len(self.cores)]})
                   for n in range(runs)]
        return [finish(*run)[2] for run in started]

    def speed(self, chain, most_exp, catchment="medium"):
        days = self.days(DAYS_OF_WEATHER[STEP_HOURS[chain]])
        title = f"{chain}, {CATCHMENTS[catchment].cells:,} cells, {days} days"
        one = self.run(catchment, chain, days, 1)
        yield (f"{title}, 1 thread",
               f"{self.cost(one.seconds, one.cell_steps)} ({one.seconds:.1f} s, "
               f"CPU {one.cpu_seconds:.1f} s)",
               f"at most {most_exp} exp" if most_exp else "")
        if self.options.threads > 1:
            threads = self.options.threads
            floor = [cpu / one.cpu_seconds for cpu in self.floor(catchment, chain, days, threads)]
            mean_floor = sum(floor) / len(floor)
            yield (f"{title}, {threads} separate runs on 1 thread at once, CPU time (the floor)",
                   f"{min(floor):.2f} to {max(floor):.2f}, mean {mean_floor:.2f} times that of "
                   "1 thread alone", "")
            many = self.run(catchment, chain, days, threads)
            yield (f"{title}, {threads} threads",
                   f"{self.cost(many.seconds, many.cell_steps)}, "
                   f"{one.seconds / many.seconds:.1f} times faster",
                   "at least 6 times on 8")
            ratio = many.cpu_seconds / one.cpu_seconds
            yield (f"{title}, {threads} threads, CPU time",
                   f"{many.cpu_seconds:.1f} s, {ratio:.2f} times that of 1 thread, "
                   f"{ratio / mean_floor:.2f} times the floor",
                   "at most 1.15 times the floor when passive, 1.25 when not")

    def daily(self):
        return self.speed("daily", 22)

    def hourly(self):
        return self.speed("hourly", 30)

    def shaped(self):
        return self.speed("daily", None, "shaped")

    def large(self):
        """A run of one day stands for the set-up, and is taken off the longer run."""
        days = max(2, self.days(61))
        cell_step_seconds = {}
        for catchment, repeats in (("medium", 3), ("large", 1)):
            first, whole = (self.run(catchment, "daily", n, 1, repeats) for n in (1, days))
            cell_step_seconds[catchment] = (
                (whole.seconds - first.seconds) / (whole.cell_steps - first.cell_steps))
        ratio = cell_step_seconds["large"] / cell_step_seconds["medium"]
        title = "daily, 2 million cells"
        yield (f"{title}, {days} days, 1 thread, without set-up",
               f"{self.cost(cell_step_seconds['large'], 1)}, {ratio:.2f} times that of 50,000",
               "at most 1.1 times")
        yield f"{title}, set-up and first step", f"{first.seconds:.1f} s", "seconds"
        yield f"{title}, peak memory", f"{whole.peak_mb:.0f} MB", memory_target("large")

    def memory(self):
        longest = self.days(DAYS_OF_WEATHER[24])
        for days, target in ((max(1, longest // 5), memory_target("medium")),
                             (longest, "no more than that")):
            run = self.run("medium", "daily", days, self.options.threads)
            yield f"daily, 50,000 cells, {days} days, peak memory", f"{run.peak_mb:.1f} MB", target

    def network(self):
        """The routing's set-up of a large network, before one day in hourly steps."""
        folder = WORK / "runs" / "network"
        shutil.rmtree(folder, ignore_errors=True)
        subprocess.run([sys.executable, "-m", "benchmarks.network", folder], cwd=ROOT, check=True,
                       stdout=sys.stderr)
        print(f"running {folder.name}, 1 thread", file=sys.stderr)
        seconds = min(execute(self.options.program, folder, "1", {self.cores[0]})[0]
                      for _ in range(self.options.repeats))
        yield ("hourly, branched network of 500 reaches of 30 km, set-up and 1 day, 1 thread",
               f"{seconds:.2f} s", "")

    def small(self):
        days = self.days(DAYS_OF_WEATHER[24])
        title = f"daily, 500 cells, {days} days"
        one = self.run("small", "daily", days, 1, least_repeats=5)
        yield f"{title}, 1 thread", f"{one.seconds:.3f} s", ""
        if self.options.threads > 1:
            many = self.run("small", "daily", days, self.options.threads, least_repeats=5)
            yield f"{title}, {self.options.threads} threads", f"{many.seconds:.3f} s", "no slower"


CASES = {case.__name__: case for case in (
    Benchmark.daily, Benchmark.hourly, Benchmark.shaped, Benchmark.large, Benchmark.memory, Benchmark.small,
    Benchmark.network)}


def memory_target(catchment):
    return f"at most {CATCHMENTS[catchment].cells / 1000 + 150:.0f} MB"


def print_table(rows):
    """In Markdown."""
    widths = [max(map(len, column)) for column in zip(*rows)]
    for row in [rows[0], ["-" * width for width in widths], *rows[1:]]:
        print("| " + " | ".join(text.ljust(width) for text, width in zip(row, widths)) + " |")


def positive(text):
    if int(text) < 1:
        raise ValueError(text)
    return int(text)


def parse_options():
    parser = argparse.ArgumentParser(prog="benchmarks/run.sh", description=__doc__,
                                     allow_abbrev=False)
    parser.add_argument("--case", action="append", choices=CASES,
                        help="run only this case; may be given several times")
    parser.add_argument("--days", type=positive, help="simulate at most so many days")
    parser.add_argument("--program", type=os.path.abspath, default=ROOT / "build" / "brumorun",
                        help="time this executable, and build none")
    parser.add_argument("--threads", type=positive, default=8,
                        help="compare one thread with so many (default: 8)")
    parser.add_argument("--repeats", type=positive, default=1,
                        help="take the fastest of so many runs")
    options = parser.parse_args()
    if not os.access(options.program, os.X_OK):
        parser.error(f"{options.program} is not an executable")
    return options


def main():
    options = parse_options()
    benchmark = Benchmark(options)
    rows = [("case", "result (costs per cell and step; s for a whole run)", "target"),
            ("one scalar `std::exp`", f"{benchmark.exp_ns:.2f} ns", "")]
    for name in options.case or CASES:
        rows += CASES[name](benchmark)
    print_table(rows)


if __name__ == "__main__":
    main()
