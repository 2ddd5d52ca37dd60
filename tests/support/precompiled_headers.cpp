// The source of the tests' precompiled header of Qt Test and Qt Widgets: the
// target that compiles it needs one source, and this is it.
