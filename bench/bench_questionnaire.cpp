// Helper of bench/questionnaire.sh: "generate FILE" writes the large generated catalogue with
// its patients.
#include <iostream>
#include <string>

#include "KatalogGenerator.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "generate") {
    Qvz::Bench::Generate(argv[2]);
    Qvz::Bench::ErgaenzePatienten(argv[2]);
    return 0;
  }
  std::cerr << "usage: bench_questionnaire generate FILE\n";
  return 2;
}
