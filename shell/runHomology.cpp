// The runners of every embedding dimension, compiled once here instead of in
// every file that dispatches to them.
#include "shell/runHomology.h"

template void runHomology<2>(EngineTable<2>&, const char*, const std::string&, int);
template void runHomology<3>(EngineTable<3>&, const char*, const std::string&, int);
template void runHomology<4>(EngineTable<4>&, const char*, const std::string&, int);
template void runHomology<5>(EngineTable<5>&, const char*, const std::string&, int);
template void runHomology<6>(EngineTable<6>&, const char*, const std::string&, int);
template void runHomology<7>(EngineTable<7>&, const char*, const std::string&, int);
template void runHomology<8>(EngineTable<8>&, const char*, const std::string&, int);
template void runHomology<9>(EngineTable<9>&, const char*, const std::string&, int);
template void runHomology<10>(EngineTable<10>&, const char*, const std::string&, int);
template void runHomology<11>(EngineTable<11>&, const char*, const std::string&, int);
template void runHomology<12>(EngineTable<12>&, const char*, const std::string&, int);
