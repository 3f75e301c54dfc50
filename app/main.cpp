// Process entry: parses the command line, runs the window shell.
int main() { return 0; }
