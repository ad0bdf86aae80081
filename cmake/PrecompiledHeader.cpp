// The unit that builds the precompiled header of its target; it has no code of its own.
