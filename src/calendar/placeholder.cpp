// Filled in by the calendar work.
