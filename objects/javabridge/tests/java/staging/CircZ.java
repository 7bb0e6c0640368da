public class CircZ {}
