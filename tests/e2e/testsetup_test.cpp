// testsetup on a terminal.
