// Hosts the precompiled header that the tests of one layer share.
