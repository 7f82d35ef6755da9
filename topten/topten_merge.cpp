// topten_merge FROM INTO: enters every result of the top ten FROM into the top ten INTO (made when
// missing), so that INTO keeps the ten best of both; a result equal to one INTO holds goes below
// it. FROM is only read. The run command uses it once to carry a source build's top ten into the
// player's folder. Exits 1, saying why, when FROM is not a whole table or INTO cannot be written.
#include "base/exceptions.h"
#include "topten/topten_file.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: topten_merge FROM INTO\n";
        return 2;
    }
    const std::string from = argv[1], into = argv[2];
    // Read directly: loading a damaged table would reset it, and FROM must be left as it is.
    TTopTenTable carried{};
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        std::cerr << "topten_merge: cannot read " << from << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    in.read(reinterpret_cast<char*>(&carried[1]), 10 * sizeof(TTopTenEntry));
    if (in.gcount() != 10 * sizeof(TTopTenEntry)) {
        std::cerr << "topten_merge: " << from << " is not a whole top-ten table\n";
        return 1;
    }
    try {
        TTopTenTable table = DefaultTopTen();
        LoadTopTenFile(table, into);
        int entered = 0;
        for (int n = 1; n <= 10; ++n)
            // With its tie, so that a result carried before is not entered twice.
            if (StoreTopTenResult(table, into,
                                  TTopTenResult{carried[n].Name(), carried[n].Score,
                                                TieOf(carried[n]), false}) <= 10)
                ++entered;
        std::cout << entered << " of the results of " << from << " entered " << into << "\n";
    } catch (const Exception& e) {
        std::cerr << "topten_merge: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
