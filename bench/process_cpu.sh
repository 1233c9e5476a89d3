# Sourced by the benchmark scripts: a process's time on a core in ns, from the scheduler's
# count of each of its threads (clock ticks of 10 ms would be a tenth of a 1 % share over a
# 10 s window), and the clock the shares are taken over.
cpu_ns() { cat "/proc/$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%.0f", t }'; }
now() { date +%s.%N; }
