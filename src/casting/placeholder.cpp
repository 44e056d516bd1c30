// Filled in by the casting work.
