/* A program linked with a library that ends the process in its constructor. */
int ending_constructor_linked(void);

int main(void) { return ending_constructor_linked(); }
