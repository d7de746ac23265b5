// The compiled translations are embedded into this library as resources.
