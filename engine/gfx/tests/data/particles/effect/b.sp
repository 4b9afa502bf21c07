twice {
}
