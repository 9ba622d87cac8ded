// testencode on a terminal.
