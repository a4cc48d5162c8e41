#include <clocale>
#include <cstdio>

int main()
{
    std::setlocale(LC_ALL, "");
    std::fprintf(stderr, "Quill March: the engine shell is not built yet.\n");
    return 0;
}
