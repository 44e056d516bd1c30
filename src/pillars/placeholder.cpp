// Filled in by the pillars work.
