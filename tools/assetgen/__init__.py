"""Beadloom's asset generator: turns the readable sources under tools/ into the shipped assets."""
