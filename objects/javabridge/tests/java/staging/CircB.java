public class CircB extends CircZ {}
