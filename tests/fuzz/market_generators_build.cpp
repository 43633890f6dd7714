// The demo backend's market generators, built into this test so that the
// mutated documents start from what the backend serves.
#include "../../tools/demo-backend/generators/market_generators.cpp"
