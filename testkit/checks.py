"""The checks of a black-box run, each printed as it is made ("ok" or "FAIL" and what was
checked) and kept, for the run's count at its end. One tally per process, shared by every module
the run imports: the black-box tests and the benchmarks that play their cases.
"""

failures = []
passes = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    (passes if condition else failures).append(what)
    return condition
